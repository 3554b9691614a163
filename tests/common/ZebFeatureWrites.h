#pragma once
// The feature writes and command executions in lines of the SDK's call log,
// as "Name=value" (commands as "Name"), features named through the module.

#include "ZebFeatureManager.h"

#include <QMap>
#include <QStringList>

inline QStringList zebFeatureWrites(const QStringList& callLog, ZebFeatureManager* module, const QStringList& names)
{
    QMap<QString, QString> byHandle;
    for (const QString& name : names) {
        if (ZK_HANDLE handle = module->FindByName(name))
            byHandle.insert(QStringLiteral("feature=0x") + QString::number(handle, 16), name);
    }
    QStringList writes;
    for (const QString& line : callLog) {
        if (!line.startsWith(QLatin1String("ZKFeatureSetValue")) && !line.startsWith(QLatin1String("ZKFeatureCommandExecute")))
            continue;
        const QString feature = line.mid(line.lastIndexOf(QLatin1String("feature=")));
        QString text = byHandle.value(feature, feature);
        const int value = line.indexOf(QLatin1String("value="));
        if (value >= 0)
            text += QLatin1Char('=') + line.mid(value + 6).section(QLatin1Char(' '), 0, 0);
        writes << text;
    }
    return writes;
}
