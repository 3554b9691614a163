/*
 * Shows the feature model in a tree view and ties the feature manager's callbacks to the branches
 * that are open. Opening a branch registers its direct children, re-reads them and puts them on
 * the watched list that refreshFeatures works through; closing it undoes the registration. Clicks
 * and activation open editors or toggle booleans, and the model's signals come back here for
 * repainting and for commands that need a message or a signal of their own. rebuildModel must run
 * before there is anything to show, and it carries the open branches over by feature name.
 */
#include "ZebFeatureTreeWidget.h"

#include "ZebCondition.h"
#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureTreeDelegate.h"
#include "ZebFeatureTreeModel.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace {

// These two repeat FeatureNameRole and FeatureDataRole of ZebFeatureTreeModel and must change
// together with them.
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr uint8_t kCategoryType = 8;
constexpr uint8_t kEnumerationType = 9;

bool isCategory(const QModelIndex& index)
{
    return index.data(kDataRole).value<ZebFeatureData>().info.type == kCategoryType;
}

// Visits the rows right below the parent, in column 0.
void visitChildren(const QAbstractItemModel* model, const QModelIndex& parent,
                   const std::function<void(const QModelIndex&)>& visit)
{
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row)
        visit(model->index(row, 0, parent));
}

// Visits every row of the model in column 0, each row before its children.
void visitRows(const QAbstractItemModel* model, const QModelIndex& parent,
               const std::function<void(const QModelIndex&)>& visit)
{
    visitChildren(model, parent, [model, &visit](const QModelIndex& index) {
        visit(index);
        visitRows(model, index, visit);
    });
}

} // namespace

ZebFeatureTreeWidget::ZebFeatureTreeWidget(ZebFeatureManager* featureManager, bool readOnly, QWidget* parent)
    : QWidget(parent)
    , m_readOnly(readOnly)
    , m_featureManager(featureManager)
    , m_treeView(new QTreeView(this))
{
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setMouseTracking(false);
    // The view opens no editor by itself; the click and activation slots below call edit(), which
    // works regardless of the triggers.
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_treeView->setItemDelegate(new ZebFeatureTreeDelegate(m_treeView));
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_treeView, &QTreeView::clicked, this, &ZebFeatureTreeWidget::onTreeViewItemClicked);
    connect(m_treeView, &QTreeView::activated, this, &ZebFeatureTreeWidget::onTreeViewItemActivated);
    connect(m_treeView, &QTreeView::collapsed, this, &ZebFeatureTreeWidget::onCollapsed);
    connect(m_treeView, &QTreeView::expanded, this, &ZebFeatureTreeWidget::onExpand);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_treeView);
    setFocusProxy(m_treeView);
}

ZebFeatureTreeWidget::~ZebFeatureTreeWidget()
{
    m_watchedNames.clear();
}

void ZebFeatureTreeWidget::rebuildModel(int level, bool collapse, bool reload)
{
    // Collected first, because the names are read from the model that is deleted next.
    const QStringList expanded = collapse ? QStringList() : _expandedNames();
    _deleteModel();
    m_treeView->reset();

    // Runs after the old tree is gone and before the new model enumerates the features.
    if (reload)
        m_featureManager->_callHandleOnly();

    auto* model = new ZebFeatureTreeModel(m_featureManager, level, m_readOnly, m_treeView);
    connect(model, &ZebFeatureTreeModel::commandFeatureClicked, this,
            &ZebFeatureTreeWidget::onCommandFeatureClicked);
    connect(model, &QAbstractItemModel::dataChanged, this, &ZebFeatureTreeWidget::onDataChangedFired);
    // setModel installs a new selection model and leaves the old one to the caller. It is deleted
    // only afterwards, since the view uses it until then.
    QItemSelectionModel* oldSelection = m_treeView->selectionModel();
    m_treeView->setModel(model);
    delete oldSelection;

    // Expanding emits expanded, so onExpand registers the callbacks and re-reads the rows for the
    // new model.
    _expandNames(expanded);
    m_treeView->resizeColumnToContents(0);
    if (collapse)
        m_treeView->collapseAll();
}

void ZebFeatureTreeWidget::clearModel()
{
    _deleteModel();
    m_treeView->reset();
}

void ZebFeatureTreeWidget::setInvalidationEnabled(bool enabled)
{
    m_featureManager->setFlag(enabled ? 1 : 0);
}

void ZebFeatureTreeWidget::highlightFeature(const QString& text)
{
    QAbstractItemModel* model = m_treeView->model();
    if (!model)
        return;
    // Searches the display names in column 0, not the GenICam names, for the text anywhere in them
    // and regardless of case; the first hit in tree order is taken.
    const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                              Qt::MatchContains | Qt::MatchRecursive);
    if (hits.isEmpty())
        return;
    m_treeView->selectionModel()->select(hits.first(),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Also expands collapsed parents of the hit, which runs onExpand for them.
    m_treeView->scrollTo(hits.first(), QAbstractItemView::EnsureVisible);
}

QStringList ZebFeatureTreeWidget::featureNames() const
{
    QStringList names;
    if (const QAbstractItemModel* model = m_treeView->model())
        visitRows(model, QModelIndex(), [&names](const QModelIndex& index) {
            // These are the display names, which can differ from the names invalidateFeature
            // expects.
            names.append(index.data(Qt::DisplayRole).toString());
        });
    return names;
}

void ZebFeatureTreeWidget::invalidateFeature(const QString& featureName, const QString& condition)
{
    auto* model = qobject_cast<ZebFeatureTreeModel*>(m_treeView->model());
    if (!model)
        return;
    if (_conditionHolds(condition))
        model->OnFeatureInvalidated(featureName);
}

void ZebFeatureTreeWidget::refreshFeatures()
{
    // Works on a copy, as the slots for opening and closing branches change the list.
    const QStringList names = m_watchedNames;
    for (const QString& name : names)
        invalidateFeature(name, QString());
    // Invalid indexes make the view refresh as a whole instead of one cell.
    m_treeView->dataChanged(QModelIndex(), QModelIndex(), QVector<int>());
}

void ZebFeatureTreeWidget::onCommandFeatureClicked(const char* featureName)
{
    // Copied at once: the pointer leads into the tree item, and a message box runs an event loop
    // in which the model could be replaced. The model emits this signal only after a successful
    // write, hence the wording of the messages.
    const QString name = QString::fromUtf8(featureName);
    if (name.compare(QLatin1String("UserSetLoad"), Qt::CaseInsensitive) == 0)
        QMessageBox::information(nullptr, QStringLiteral("User Set Control"),
                                 QStringLiteral("Load User Setting successful!"), QMessageBox::Ok);
    else if (name.compare(QLatin1String("UserSetSave"), Qt::CaseInsensitive) == 0)
        QMessageBox::information(nullptr, QStringLiteral("User Set Control"),
                                 QStringLiteral("Save User Setting successful!"), QMessageBox::Ok);
    else if (name.compare(QLatin1String("DeviceReset"), Qt::CaseInsensitive) == 0)
        emit deviceResetClicked();
    else if (name.compare(QLatin1String("UpdateXML"), Qt::CaseInsensitive) == 0)
        emit updateXMLClicked();
}

void ZebFeatureTreeWidget::onDataChangedFired(QModelIndex, QModelIndex, QVector<int>)
{
    // repaint() draws at once, where update() would wait for the event loop.
    m_treeView->viewport()->repaint();
}

void ZebFeatureTreeWidget::onTreeViewItemClicked(QModelIndex index)
{
    // Name cells, read-only values and unavailable features lack this flag, so a click on them
    // only selects.
    if (index.flags() & Qt::ItemIsEditable)
        m_treeView->edit(index);
}

void ZebFeatureTreeWidget::onTreeViewItemActivated(QModelIndex index)
{
    // Activating the name acts on the value beside it.
    if (index.column() == 0)
        index = index.sibling(index.row(), 1);
    const Qt::ItemFlags flags = index.flags();
    if (!(flags & Qt::ItemIsEditable))
        return;
    // A boolean is toggled directly, without an editor; setData writes it to the feature.
    if (flags & Qt::ItemIsUserCheckable) {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_treeView->model()->setData(index, !checked, Qt::EditRole);
    } else {
        m_treeView->edit(index);
    }
}

void ZebFeatureTreeWidget::onCollapsed(QModelIndex index)
{
    // Covers only the direct children: a branch still open further down keeps its callbacks,
    // matching its state when this one is opened again.
    visitChildren(index.model(), index, [this](const QModelIndex& child) {
        const QString name = child.data(kNameRole).toString();
        if (!isCategory(child))
            m_featureManager->UnregisterInvalidateCB(name);
        m_watchedNames.removeOne(name);
    });
}

void ZebFeatureTreeWidget::onExpand(QModelIndex index)
{
    visitChildren(index.model(), index, [this](const QModelIndex& child) {
        const QString name = child.data(kNameRole).toString();
        if (!isCategory(child))
            m_featureManager->RegisterInvalidateCB(name);
        // Emitted by hand so that the model re-reads a value that may have changed while the
        // branch was closed. The callback is registered first, so a change in between is reported
        // too.
        emit m_featureManager->featureInvalidated(name);
        // Each name is kept once, so the single removal in onCollapsed is enough.
        if (!m_watchedNames.contains(name))
            m_watchedNames.append(name);
    });
    m_treeView->resizeColumnToContents(0);
}

bool ZebFeatureTreeWidget::_conditionHolds(const QString& condition) const
{
    // A condition that can't be judged, being empty, malformed or about an unreadable feature,
    // counts as met: one read too many is preferred to a stale row.
    if (condition.isEmpty())
        return true;
    // The first part names the feature to read; the other two go to the comparison.
    const QStringList parts = ZebCondition::split(condition);
    if (parts.size() != 3)
        return true;

    ZebFeatureData data;
    if (!m_featureManager->GetData(parts.at(0), data))
        return true;

    QVariant current = data.value;
    // An enumeration's value is an index, while the condition is compared with the entry's text.
    // With 3 entries, 3 or -1 is out of range and the condition fails.
    if (data.info.type == kEnumerationType) {
        const auto entry = static_cast<quint32>(current.toInt());
        if (entry >= static_cast<quint32>(data.entries.size()))
            return false;
        current = data.entries.at(static_cast<int>(entry));
    }
    return ZebCondition::compare(parts.at(1), parts.at(2), current);
}

void ZebFeatureTreeWidget::_deleteModel()
{
    auto* model = qobject_cast<ZebFeatureTreeModel*>(m_treeView->model());
    if (!model)
        return;
    disconnect(model, &ZebFeatureTreeModel::commandFeatureClicked, this,
               &ZebFeatureTreeWidget::onCommandFeatureClicked);
    disconnect(model, &QAbstractItemModel::dataChanged, this, &ZebFeatureTreeWidget::onDataChangedFired);
    // The model's destructor unregisters the callbacks of its features.
    delete model;
}

QStringList ZebFeatureTreeWidget::_expandedNames() const
{
    QStringList names;
    // Visits closed branches as well, so an open branch inside a closed one is remembered too.
    if (const QAbstractItemModel* model = m_treeView->model())
        visitRows(model, QModelIndex(), [this, &names](const QModelIndex& index) {
            if (m_treeView->isExpanded(index))
                names.append(index.data(kNameRole).toString());
        });
    return names;
}

void ZebFeatureTreeWidget::_expandNames(const QStringList& names)
{
    if (names.isEmpty())
        return;
    // Parents come before their children, and names that the new level no longer contains are
    // simply not met.
    visitRows(m_treeView->model(), QModelIndex(), [this, &names](const QModelIndex& index) {
        if (names.contains(index.data(kNameRole).toString()))
            m_treeView->expand(index);
    });
}
