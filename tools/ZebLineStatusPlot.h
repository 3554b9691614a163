#pragma once

#include <qcustomplot.h>

#include <QElapsedTimer>

#include <functional>

// A logic-analyser chart of up to eight camera lines: each trace is a step
// line on a base level of its own (2 + 5 × i, high 4 above), labelled with
// its line's name, scrolling left as samples arrive. Hovering a trace
// reports line, state and time through lineHovered.
class ZebLineStatusPlot : public QCustomPlot
{
    Q_OBJECT

public:
    static constexpr int kTraces = 8;
    // Samples older than this behind a trace's newest one are dropped.
    static constexpr double kKeptSeconds = 600.0;

    explicit ZebLineStatusPlot(QWidget* parent = nullptr);

    bool setTraceName(int i, const QString& name);
    void setTraceVisible(int i, bool visible);
    bool addSample(int i, bool high);
    void setInteractive(bool on);
    void reset();

    // Milliseconds of a monotonic clock; tests replace it.
    void setClock(const std::function<qint64()>& clock);
    // The level a trace's sample is drawn at; false for no trace.
    static bool traceBase(int i, int* base);
    // What hovering the pixel position reports; false where nothing lies.
    bool hoverAt(const QPoint& pos, QString* line, QString* state, QString* time) const;

signals:
    void lineHovered(QString lineId, QString state, QString timeStamp);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void _setupPlot();
    void _reportHover(const QPoint& pos);
    void _keepRecent(QCPGraph* trace, double newest);
    QString _traceLabel(int base) const;

    QElapsedTimer m_elapsed;
    bool m_firstSample = true;
    std::function<qint64()> m_clock;
    qint64 m_startMs = 0;
};
