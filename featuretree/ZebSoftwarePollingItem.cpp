#include "ZebSoftwarePollingItem.h"

ZebSoftwarePollingItem::ZebSoftwarePollingItem(const ZebSoftwarePollingItemInfo& info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

ZebSoftwarePollingItem::ZebSoftwarePollingItem(const QString& name, int pollTime, bool enabled,
                                               const QString& condition, QObject* parent)
    : QObject(parent)
{
    m_info.name = name;
    m_info.pollTime = pollTime;
    m_info.enabled = enabled;
    m_info.condition = condition;
}
