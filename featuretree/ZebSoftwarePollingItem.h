#pragma once

#include "ZebSoftwarePollingItemInfo.h"

#include <QObject>
#include <QString>

// One row of the polling table: a polled feature as four properties.
class ZebSoftwarePollingItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(int pollTime READ pollTime WRITE setPollTime)
    Q_PROPERTY(QString condition READ condition WRITE setCondition)

public:
    ZebSoftwarePollingItem(const ZebSoftwarePollingItemInfo& info, QObject* parent);
    ZebSoftwarePollingItem(const QString& name, int pollTime, bool enabled, const QString& condition,
                           QObject* parent);

    QString name() const { return m_info.name; }
    void setName(const QString& name) { m_info.name = name; }
    bool enabled() const { return m_info.enabled; }
    void setEnabled(bool enabled) { m_info.enabled = enabled; }
    int pollTime() const { return m_info.pollTime; }
    void setPollTime(int pollTime) { m_info.pollTime = pollTime; }
    QString condition() const { return m_info.condition; }
    void setCondition(const QString& condition) { m_info.condition = condition; }

    ZebSoftwarePollingItemInfo toInfo() const { return m_info; }

private:
    ZebSoftwarePollingItemInfo m_info;
};
