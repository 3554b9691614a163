#pragma once

#include "zkapi.h"

#include <QList>
#include <QStandardItemModel>

// The producers the SDK reports, one check box each, under one group row per
// transport-layer type (types compared ignoring case, groups in order of
// first appearance).
class ZebTLTreeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    // Item data of a group: its type text; of a producer: its ZK_TL_INFO.
    static constexpr int kInfoRole = Qt::UserRole + 1;
    // Item data of a producer: its normalised full path.
    static constexpr int kPathRole = Qt::UserRole + 2;

    explicit ZebTLTreeModel(const QList<ZK_TL_INFO>& tlList, QObject* parent = nullptr);

    // The producer items in tree order.
    QList<QStandardItem*> producerItems() const;

private slots:
    void _onItemChanged(QStandardItem* item);

private:
    QStandardItem* _group(const QString& tlType);
};
