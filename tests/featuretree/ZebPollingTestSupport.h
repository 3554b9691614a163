/*
 * Builds polling entries, turns them into short strings and spells out the XML file expected for
 * them. Tests can then compare whole lists as one text and saved files byte for byte. The file
 * helpers return two candidates, and a file matches when it equals either.
 */
#pragma once
// Polling entries and files in the polling tests.

#include "ZebSoftwarePollingItemInfo.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

inline ZebSoftwarePollingItemInfo zebPollingEntry(const QString& name, int pollTime, bool enabled,
                                                  const QString& condition = QString())
{
    ZebSoftwarePollingItemInfo entry;
    entry.name = name;
    entry.pollTime = pollTime;
    entry.enabled = enabled;
    entry.condition = condition;
    return entry;
}

// "name|pollTime|enabled|condition" per entry, joined by ", ".
inline QString zebDescribe(const QList<ZebSoftwarePollingItemInfo>& items)
{
    QStringList texts;
    // The flag prints as 1 or 0 and an empty condition leaves the last bar in place, as in
    // "Gain|500|1|". An empty list gives an empty string.
    for (const ZebSoftwarePollingItemInfo& entry : items)
        texts << QStringLiteral("%1|%2|%3|%4").arg(entry.name).arg(entry.pollTime).arg(entry.enabled).arg(entry.condition);
    return texts.join(QStringLiteral(", "));
}

inline QString zebDescribe(const QVariant& entry)
{
    // A variant that holds another type yields a default entry here, not an error.
    return zebDescribe(QList<ZebSoftwarePollingItemInfo>{entry.value<ZebSoftwarePollingItemInfo>()});
}

// The two namespace attributes come in the DOM's own order, so a file is
// expected in one of two spellings.
inline QList<QByteArray> zebPollingFileBytes(const QByteArray& featureElements)
{
    const QByteArray xsd = "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    const QByteArray xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    QList<QByteArray> files;
    for (const QByteArray& attributes : {xsd + ' ' + xsi, xsi + ' ' + xsd}) {
        // The elements are inserted as they are, so the caller supplies the eight-blank indent,
        // the escaping and the final line break.
        files << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SPSetting " + attributes + ">\n    <FeatureList>\n"
                + featureElements + "    </FeatureList>\n</SPSetting>\n";
    }
    return files;
}

// Gain (500 ms, enabled, no condition) and ExposureTime (2000 ms, disabled,
// "TriggerMode == On").
inline QList<QByteArray> zebGainAndExposurePollingFile()
{
    // An empty condition is still written, as an empty CDATA section.
    return zebPollingFileBytes("        <Feature name=\"Gain\">\n"
                               "            <PollingTime>500</PollingTime>\n"
                               "            <Enable>True</Enable>\n"
                               "            <Condition><![CDATA[]]></Condition>\n"
                               "        </Feature>\n"
                               "        <Feature name=\"ExposureTime\">\n"
                               "            <PollingTime>2000</PollingTime>\n"
                               "            <Enable>False</Enable>\n"
                               "            <Condition><![CDATA[TriggerMode == On]]></Condition>\n"
                               "        </Feature>\n");
}
