#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTreeView;
class ZebFeatureManager;

// Feature browser of one feature manager: a tree view over a feature tree
// model. Keeps the SDK's invalidation callbacks registered for the features
// of open branches, refreshes features on request (optionally under a
// condition), finds features by name and reacts to executed commands.
class ZebFeatureTreeWidget : public QWidget
{
    Q_OBJECT

public:
    ZebFeatureTreeWidget(ZebFeatureManager* featureManager, bool readOnly, QWidget* parent = nullptr);
    ~ZebFeatureTreeWidget() override;

    // Replaces the model by one for the visibility level. Without collapse
    // the branches open before stay open; with reload the feature manager
    // re-reads its feature list first.
    void rebuildModel(int level, bool collapse, bool reload);
    void clearModel();

    // Lets the SDK's invalidation callbacks reach the feature manager's signal.
    void setInvalidationEnabled(bool enabled);

    // Selects the first row whose name contains the text, in any letter case.
    void highlightFeature(const QString& text);
    // Column-0 texts of all rows, depth-first, each row before its children.
    QStringList featureNames() const;

    // Re-reads the feature when the condition holds (empty: always).
    void invalidateFeature(const QString& featureName, const QString& condition);
    // Re-reads every watched feature and redraws the view.
    void refreshFeatures();

    QStringList watchedNames() const { return m_watchedNames; }

signals:
    void deviceResetClicked();
    void updateXMLClicked();

public slots:
    void onCommandFeatureClicked(const char* featureName);

private slots:
    void onDataChangedFired(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void onTreeViewItemClicked(QModelIndex index);
    void onTreeViewItemActivated(QModelIndex index);
    void onCollapsed(QModelIndex index);
    void onExpand(QModelIndex index);

private:
    bool _conditionHolds(const QString& condition) const;
    void _deleteModel();
    QStringList _expandedNames() const;
    void _expandNames(const QStringList& names);

    bool m_readOnly;
    ZebFeatureManager* m_featureManager;
    QTreeView* m_treeView;
    QStringList m_watchedNames;
};
