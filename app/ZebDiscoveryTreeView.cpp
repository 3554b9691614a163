/*
 * Holds one tree model per name and lets a single view switch between them. Operations on one
 * model look it up by name first and do nothing when the name is unknown. Filling and showing are
 * separate: a list may go into a model that is not on display, and the tree is expanded afresh
 * only when the filled model is the shown one.
 */
#include "ZebDiscoveryTreeView.h"

#include "ZebDiscoverTreeModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

ZebDiscoveryTreeView::ZebDiscoveryTreeView(QWidget* parent)
    : QTreeView(parent)
{
    header()->hide();
}

ZebDiscoveryTreeView::~ZebDiscoveryTreeView()
{
    _deleteModels();
}

void ZebDiscoveryTreeView::setModelNames(const QStringList& names)
{
    reset();
    _deleteModels();
    for (const QString& name : names)
        m_models.append(new ZebDiscoverTreeModel(name));
}

ZebDiscoverTreeModel* ZebDiscoveryTreeView::findModel(const QString& name) const
{
    for (ZebDiscoverTreeModel* model : m_models) {
        if (model->filterText().compare(name, Qt::CaseInsensitive) == 0)
            return model;
    }
    return nullptr;
}

void ZebDiscoveryTreeView::showModel(const QString& name)
{
    ZebDiscoverTreeModel* model = findModel(name);
    if (!model)
        return;
    if (model != this->model()) {
        QItemSelectionModel* oldSelection = selectionModel();
        setModel(model);
        // The view leaves the old selection model to its creator.
        if (oldSelection && oldSelection != selectionModel())
            oldSelection->deleteLater();
    }
    resizeColumnToContents(0);
    expandAll();
}

void ZebDiscoveryTreeView::updateModel(const QString& name, const ZebCameraInfoList& cameras)
{
    ZebDiscoverTreeModel* model = findModel(name);
    if (!model)
        return;
    model->clear();
    model->updateModel(cameras);
    // A list of another type leaves the shown tree as the user arranged it.
    if (model != this->model())
        return;
    resizeColumnToContents(0);
    expandAll();
}

void ZebDiscoveryTreeView::removeCamera(const QString& name, const QString& key)
{
    if (ZebDiscoverTreeModel* model = findModel(name))
        model->removeCamera(key);
}

bool ZebDiscoveryTreeView::isModelEmpty(const QString& name) const
{
    // An unknown name counts as empty, so a caller can hide the tree without asking whether the
    // model exists.
    const ZebDiscoverTreeModel* model = findModel(name);
    return !model || model->rowCount() == 0;
}

void ZebDiscoveryTreeView::_deleteModels()
{
    // The view lets go of its model first, so it refers to none of them while they are deleted.
    setModel(nullptr);
    qDeleteAll(m_models);
    m_models.clear();
}
