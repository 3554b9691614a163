#pragma once

#include "zkapi.h"

#include <QList>
#include <QTimer>
#include <QWidget>

namespace Ui {
class ZebIOConfigWidget;
}

class ZebFeatureManager;
class ZebFeatureData;
class ZebIOConfigItem;

// "IO Config": one row per camera line with its mode, name, inversion,
// source and a light of its level. Changes go to the camera at once; the
// lights follow LineStatusAll, read every 100 ms.
class ZebIOConfigWidget : public QWidget
{
    Q_OBJECT

public:
    ZebIOConfigWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent = nullptr);
    ~ZebIOConfigWidget() override;

    const QList<ZebIOConfigItem*>& items() const { return m_items; }
    bool isPolling() const { return m_timer.isActive(); }
    // The camera goes now: polling stops, the manager is let go of and the
    // controls stay off.
    void releaseCamera();

signals:
    void requestInvalidate();

private slots:
    void onLineInvertCheckBoxToggled(bool bChecked);
    void onLineSourceComboBoxCurrentIndexChanged(int index);
    void _onTimeOut();
    void _onFeatureInvalidated(QString name);

private:
    // False when the camera has no lines to show.
    bool _fillTable();
    void _addLine(const QString& lineName, bool inverted, const QStringList& sources, const QString& source,
                  const QString& mode, bool status, qint64 lineIndex);
    // Shows the camera's inversion and source of the item's line; falls
    // back on the last known state when the line cannot be selected.
    void _restore(ZebIOConfigItem* item);
    void _fitFixedColumns();
    static QString entryText(const ZebFeatureData& data);

    Ui::ZebIOConfigWidget* ui;
    ZebFeatureManager* m_featureManager;
    ZK_HANDLE m_lineSelector = 0;
    ZK_HANDLE m_lineStatusAll = 0;
    QList<ZebIOConfigItem*> m_items;
    QTimer m_timer;
};
