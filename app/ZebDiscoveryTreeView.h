#pragma once

#include "ZebCameraInfo.h"

#include <QList>
#include <QStringList>
#include <QTreeView>

class ZebDiscoverTreeModel;

// The discovery tree: one model per camera manager, named by the manager's
// transport-layer type; look-ups by name ignore case and take the first.
class ZebDiscoveryTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZebDiscoveryTreeView(QWidget* parent = nullptr);
    ~ZebDiscoveryTreeView() override;

    // Drops every model and creates one per name, in order.
    void setModelNames(const QStringList& names);
    ZebDiscoverTreeModel* findModel(const QString& name) const;
    void showModel(const QString& name);
    // Rebuilds the named model from the list.
    void updateModel(const QString& name, const ZebCameraInfoList& cameras);
    void removeCamera(const QString& name, const QString& key);
    bool isModelEmpty(const QString& name) const;

private:
    void _deleteModels();

    QList<ZebDiscoverTreeModel*> m_models;
};
