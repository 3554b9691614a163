#pragma once

#include "ZebFeatureData.h"

#include <QAbstractItemModel>
#include <QPointer>

#include "ZebFeatureManager.h"
class ZebFeatureTreeItem;

// The features of one feature manager up to a visibility level, as a
// two-column tree "Property" / "Value". Edits are written through the
// feature manager; invalidated features are re-read row by row.
class ZebFeatureTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        SetValueRole = Qt::UserRole,
        FeatureDataRole = Qt::UserRole + 1,
        FeatureNameRole = Qt::UserRole + 2,
        SetRefreshRole = Qt::UserRole + 3,
        RefreshRole = Qt::UserRole + 4,
        SetFeatureDataRole = Qt::UserRole + 5,
    };

    // level: 0 Beginner, 1 Expert, 2 Guru.
    ZebFeatureTreeModel(ZebFeatureManager* featureManager, int level, bool readOnly, QObject* parent = nullptr);
    ~ZebFeatureTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int level() const { return m_level; }
    bool isReadOnly() const { return m_readOnly; }
    ZebFeatureManager* featureManager() const { return m_featureManager; }

    // Text of the value column; invalid for an unreadable value.
    static QVariant valueText(const ZebFeatureData& data);
    // Whether writing the value would change the record's value.
    static bool valueDiffers(const ZebFeatureData& data, const QVariant& value);

signals:
    void commandFeatureClicked(const char* featureName);

public slots:
    void OnFeatureInvalidated(QString featureName);

private:
    void buildTree();
    ZebFeatureTreeItem* itemFor(const QModelIndex& index) const;
    // Takes the camera's current record into the row and announces it.
    void reread(const QModelIndex& index, ZebFeatureTreeItem* item);
    // Shows the row unavailable (greyed, no value); false when it already is.
    bool _markUnreadable(ZebFeatureTreeItem* item);

    int m_level;
    bool m_readOnly;
    QPointer<ZebFeatureManager> m_featureManager;
    ZebFeatureTreeItem* m_root = nullptr;
};
