#pragma once

#include "zkapi.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace Ui {
class ZebLineStatusWidget;
}

class QComboBox;
class ZebFeatureManager;
class ZebLineStatusPlot;

// "Line Status": up to eight chosen camera lines drawn as traces, read from
// LineStatusAll at the chosen interval; start, pause, reset.
class ZebLineStatusWidget : public QWidget
{
    Q_OBJECT

public:
    ZebLineStatusWidget(ZebFeatureManager* featureManager, const QString& name, QWidget* parent = nullptr);
    ~ZebLineStatusWidget() override;

    ZebLineStatusPlot* plot() const;
    bool isRunning() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }
    // The camera goes now: polling stops, the manager is let go of and the
    // controls stay off (the traces stay to look at).
    void releaseCamera();

private slots:
    void _onTimeOut();
    void _onCmbGraph1Changed(QString name);
    void _onCmbGraph2Changed(QString name);
    void _onCmbGraph3Changed(QString name);
    void _onCmbGraph4Changed(QString name);
    void _onCmbGraph5Changed(QString name);
    void _onCmbGraph6Changed(QString name);
    void _onCmbGraph7Changed(QString name);
    void _onCmbGraph8Changed(QString name);
    void _onLineHovered(QString lineId, QString state, QString timeStamp);
    void on_btnStart_clicked();
    void on_btnPause_clicked();
    void on_btnReset_clicked();
    void on_spinInterval_valueChanged(int value);

private:
    void _setupLines();
    void _onGraphChanged(int trace, const QString& name);
    QComboBox* _graphBox(int trace) const;

    Ui::ZebLineStatusWidget* ui;
    QStringList m_lineNames;
    QList<qint64> m_entryValues;
    ZebFeatureManager* m_featureManager;
    ZK_HANDLE m_lineSelector = 0;
    ZK_HANDLE m_lineStatusAll = 0;
    QTimer m_timer;
};
