#pragma once

#include "ZebSoftwarePollingItemInfo.h"

#include <QAbstractTableModel>
#include <QList>

class ZebSoftwarePollingItem;

// The polling window's table: one row per polled feature. Every edit is
// reported with the row's whole entry (itemUpdated); a new entry comes in
// as one complete row and reports nothing.
class ZebSoftwarePollingModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnName, ColumnPollTime, ColumnEnabled, ColumnCondition, ColumnCount };

    explicit ZebSoftwarePollingModel(const QList<ZebSoftwarePollingItemInfo>& items, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a complete row.
    void appendItem(const ZebSoftwarePollingItemInfo& info);
    QList<ZebSoftwarePollingItemInfo> items() const;

signals:
    void itemUpdated(ZebSoftwarePollingItemInfo info);

private:
    QList<ZebSoftwarePollingItem*> m_items;
};
