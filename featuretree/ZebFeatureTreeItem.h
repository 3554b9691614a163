#pragma once

#include "ZebFeatureData.h"

#include <QList>

// One feature of the feature tree: its record, a refresh flag and its
// children (owned, in enumeration order).
class ZebFeatureTreeItem
{
public:
    explicit ZebFeatureTreeItem(const ZebFeatureData& data, ZebFeatureTreeItem* parent = nullptr);
    ~ZebFeatureTreeItem();
    ZebFeatureTreeItem(const ZebFeatureTreeItem&) = delete;
    ZebFeatureTreeItem& operator=(const ZebFeatureTreeItem&) = delete;

    // Takes ownership and becomes the child's parent.
    void appendChild(ZebFeatureTreeItem* child);
    // Null for a row out of range.
    ZebFeatureTreeItem* child(int row) const;
    int childCount() const;
    // Position in the parent; 0 without parent, -1 when absent.
    int row() const;
    ZebFeatureTreeItem* parentItem() const;

    // A copy of the record with the embedded representation override applied.
    ZebFeatureData featureData() const;
    // The record as the SDK gave it.
    const ZebFeatureData& storedData() const { return m_data; }
    void setFeatureData(const ZebFeatureData& data);
    void setValue(const QVariant& value);

    // GenICam name; stays valid while the item lives.
    const char* name() const { return m_data.info.name; }
    QString nameText() const;

    bool refresh() const { return m_refresh; }
    void setRefresh(bool refresh) { m_refresh = refresh; }

    // Representation code for a feature name from ":/settings.ini"; 7 when none.
    static int representationOverride(const QString& featureName);

private:
    bool m_refresh = true;
    ZebFeatureData m_data;
    ZebFeatureTreeItem* m_parent;
    QList<ZebFeatureTreeItem*> m_children;
};
