#pragma once

#include "ZebCameraInfo.h"

#include <QStandardItemModel>
#include <QString>

// The discovery tree of one transport-layer type: vendor nodes, camera
// nodes (ZebDiscoverTreeItem) and their information rows, one column.
class ZebDiscoverTreeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ZebDiscoverTreeModel(const QString& filterText, QObject* parent = nullptr);

    // The transport-layer type whose cameras the model shows.
    QString filterText() const { return m_filterText; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

    // Merges the cameras in: new ones are appended under their vendor,
    // known ones (same key) refreshed.
    void updateModel(const ZebCameraInfoList& cameras);
    // Removes the camera nodes with that key and vendor nodes left empty.
    void removeCamera(const QString& key);

private:
    const QString m_filterText;
};
