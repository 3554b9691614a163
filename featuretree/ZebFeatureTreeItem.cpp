/*
 * Builds the nodes of the feature tree, where a parent owns its children and featureData() lays
 * the representation found in the embedded settings over a copy, leaving the stored record as it
 * was.
 */
#include "ZebFeatureTreeItem.h"

#include "ZebUtil.h"

#include <QHash>
#include <QSettings>

ZebFeatureTreeItem::ZebFeatureTreeItem(const ZebFeatureData& data, ZebFeatureTreeItem* parent)
    : m_data(data)
    , m_parent(parent)
{
}

ZebFeatureTreeItem::~ZebFeatureTreeItem()
{
    // Each child deletes its own children in turn, so deleting the root frees the whole tree.
    qDeleteAll(m_children);
}

void ZebFeatureTreeItem::appendChild(ZebFeatureTreeItem* child)
{
    child->m_parent = this;
    m_children.append(child);
}

ZebFeatureTreeItem* ZebFeatureTreeItem::child(int row) const
{
    return row < 0 || row >= m_children.count() ? nullptr : m_children.at(row);
}

int ZebFeatureTreeItem::childCount() const
{
    return m_children.count();
}

int ZebFeatureTreeItem::row() const
{
    if (!m_parent)
        return 0;
    // A linear search among the siblings, so the cost grows with the row's position.
    return m_parent->m_children.indexOf(const_cast<ZebFeatureTreeItem*>(this));
}

ZebFeatureTreeItem* ZebFeatureTreeItem::parentItem() const
{
    return m_parent;
}

ZebFeatureData ZebFeatureTreeItem::featureData() const
{
    ZebFeatureData data = m_data;
    // 7 stands for no override, so the record keeps its own representation.
    const int representation = representationOverride(nameText());
    if (representation != 7)
        data.info.representation = uint8_t(representation);
    return data;
}

void ZebFeatureTreeItem::setFeatureData(const ZebFeatureData& data)
{
    m_data = data;
}

void ZebFeatureTreeItem::setValue(const QVariant& value)
{
    m_data.value = value;
}

QString ZebFeatureTreeItem::nameText() const
{
    // The length is capped at the array size, because a name may fill the field without a
    // terminating zero.
    return QString::fromUtf8(m_data.info.name, int(qstrnlen(m_data.info.name, sizeof m_data.info.name)));
}

int ZebFeatureTreeItem::representationOverride(const QString& featureName)
{
    // The embedded file never changes, so every answer is kept.
    static QSettings settings(QStringLiteral(":/settings.ini"), QSettings::IniFormat);
    static QHash<QString, int> cache;
    auto it = cache.constFind(featureName);
    if (it != cache.constEnd())
        return it.value();
    const int representation = ZebUtil::featureRepresentation(settings, featureName);
    cache.insert(featureName, representation);
    return representation;
}
