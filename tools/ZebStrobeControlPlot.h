#pragma once

#include "ZebStrobeData.h"

#include <qcustomplot.h>

#include <memory>
#include <vector>

// The strobe controller's timing diagram: up to five named square waves
// (exposure and strobe channels) over a common time axis in µs, each with
// delay, pulse duration and polarity. Lines can be dragged up and down;
// hovering a level reports line, state and time through lineHovered.
class ZebStrobeControlPlot : public QCustomPlot
{
    Q_OBJECT

public:
    static constexpr int kMaxLines = 5;
    // The single-precision 0.001: the edge after time 0.
    static constexpr double kEpsilon = 0.0010000000474974513;

    explicit ZebStrobeControlPlot(QWidget* parent = nullptr);
    ~ZebStrobeControlPlot() override;

    bool addLine(const QString& name);
    void setMaxDuration(const QString& name, double x);
    void setMaxDelay(const QString& name, double x);
    void setDelay(const QString& name, double x);
    void setDuration(const QString& name, double x);
    void setPolarity(const QString& name, int activeHigh);
    void setLineColor(const QString& name, const QColor& color);
    void setLinePenStyle(const QString& name, Qt::PenStyle style);
    void setTimeRange(double lower, double upper);

    QCPGraph* line(const QString& name) const { return _findLine(name); }
    double timeBound() const { return m_timeBound; }
    bool isDragging() const { return m_dragging; }

signals:
    void lineHovered(QString lineId, QString state, QString timeStamp);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void _reportLineStatus(int cursorX, int cursorY);
    void _onXAxisRangeChanged(QCPRange range);

private:
    void _setupPlot();
    QCPGraph* _findLine(const QString& name) const;
    static ZebStrobeData* _record(QCPGraph* line);
    void _redrawLine(QCPGraph* line);
    bool _anySelected() const;

    double m_timeBound = 0.0;
    bool m_dragging = false;
    std::vector<std::unique_ptr<ZebStrobeData>> m_records;
};
