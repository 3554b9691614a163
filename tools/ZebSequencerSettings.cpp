/*
 * Converts sequencer segments to and from an XML document. For export, createSequencerDocument
 * makes the root element and appendSequencerItem then adds one segment per call. For import,
 * loadSequencerSettings reads the file and hands its bytes to parseSequencerSettings, which checks
 * the root and the segment count before parseSequencerItems builds the items.
 */
#include "ZebSequencerSettings.h"

#include "ZebSequencerItem.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace {
const QString kRoot = QStringLiteral("SequencerSetting");
const QString kSegment = QStringLiteral("SeqSelector");

// Decimal text, truncated toward zero; 0 for what is no number.
qint64 valueOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Casting a double outside the qint64 range is undefined, so values from 9.2e18 on, just under
    // 2^63, are pinned: "1e19" gives the maximum, while "12.9" reaches the cast and gives 12.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}
} // namespace

QDomDocument ZebSequencerSettings::createSequencerDocument()
{
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(kRoot);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    document.appendChild(root);
    return document;
}

bool ZebSequencerSettings::appendSequencerItem(QDomDocument& document, const ZebSequencerItem* item)
{
    if (document.isNull() || !item)
        return false;
    QDomElement segment = document.createElement(kSegment);
    document.firstChildElement(kRoot).appendChild(segment);
    ZebSequencerEntry entry;
    // entryAt ends the loop by returning false, and the elements keep the order of the entries.
    for (int i = 0; item->entryAt(i, &entry); ++i) {
        QDomElement element = document.createElement(entry.name);
        element.appendChild(document.createTextNode(QString::number(entry.value)));
        segment.appendChild(element);
    }
    return true;
}

bool ZebSequencerSettings::parseSequencerSettings(const QByteArray& content, QDomDocument& document,
                                                  QList<ZebSequencerItem*>& items)
{
    QDomDocument read;
    if (!read.setContent(content, false))
        return false;
    const QDomElement root = read.documentElement();
    if (root.tagName() != kRoot)
        return false;
    if (root.elementsByTagName(kSegment).count() > kMaxSegments)
        return false;
    // Assigned only after the last check, so that a refusal above cannot leave the caller with a
    // replaced document and no items.
    document = read;
    parseSequencerItems(document, items);
    return true;
}

bool ZebSequencerSettings::loadSequencerSettings(QDomDocument& document, const QString& path,
                                                 QList<ZebSequencerItem*>& items)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return parseSequencerSettings(file.readAll(), document, items);
}

void ZebSequencerSettings::parseSequencerItems(const QDomDocument& document, QList<ZebSequencerItem*>& items)
{
    // Finds segments at any depth below the root, just as the count check in
    // parseSequencerSettings does, so that the limit there covers every item built here.
    const QDomNodeList segments = document.firstChildElement(kRoot).elementsByTagName(kSegment);
    for (int s = 0; s < segments.count(); ++s) {
        QList<ZebSequencerEntry> entries;
        for (QDomNode child = segments.at(s).firstChild(); !child.isNull(); child = child.nextSibling()) {
            ZebSequencerEntry entry;
            if (child.isElement()) {
                entry.name = child.toElement().tagName();
                entry.value = valueOf(child.toElement().text());
            }
            entries << entry;
        }
        // The caller takes over the new items and has to delete them or pass them on.
        items << new ZebSequencerItem(entries);
    }
}
