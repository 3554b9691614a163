/*
 * Holds the producer names that the default scan enables, read from an XML file that is created
 * with an empty root when absent. The constructor starts from the default document, adds the
 * built-in entry and calls load, which swaps in the parsed file and has parse append its entries.
 * ZebTLSettings and ZebUtil take the shared list from instance and query it by file name.
 */
#include "ZebTLPreferredList.h"

#include "ZebSettings.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString kRoot = QStringLiteral("TLSettingPreferred");

} // namespace

ZebTLPreferredList::ZebTLPreferredList(const QString& folder)
{
    m_document = createDefaultDocument();

    const QString filePath = folder + QStringLiteral("/tl_preferred.xml");
    if (!QFile::exists(filePath)) {
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            // EncodingFromTextStream writes the XML declaration from the stream's codec and skips
            // the one in the document, so the file gets exactly one.
            m_document.save(stream, 4, QDomNode::EncodingFromTextStream);
        }
    }

    m_entries.append(Entry{QStringLiteral("Euresys"), QStringLiteral("coaxlink.cti")});
    load(filePath);
}

const ZebTLPreferredList& ZebTLPreferredList::instance()
{
    static const ZebTLPreferredList list(ZebSettings::instance().configFolder());
    return list;
}

bool ZebTLPreferredList::containsTLName(const QString& fileName) const
{
    for (const Entry& entry : m_entries) {
        if (entry.tlName == fileName)
            return true;
    }
    return false;
}

void ZebTLPreferredList::load(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QDomDocument parsed;
    // Unparsable content or another root changes nothing: the default document and the built-in
    // entry stay. Entries are appended, so loading a second time would repeat them.
    if (parsed.setContent(&file, false) && parsed.documentElement().tagName() == kRoot) {
        m_document = parsed;
        parse();
    }
    file.close();
}

void ZebTLPreferredList::parse()
{
    const QDomElement root = m_document.firstChildElement(kRoot);
    const QDomNodeList layers = root.elementsByTagName(QStringLiteral("TransportLayer"));
    for (int i = 0; i < layers.count(); ++i) {
        // A layer without a TLName child still becomes an entry, with an empty name that no real
        // file name equals.
        Entry entry;
        for (QDomElement child = layers.at(i).firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (child.tagName().compare(QLatin1String("Vendor"), Qt::CaseInsensitive) == 0)
                entry.vendor = child.text();
            else if (child.tagName().compare(QLatin1String("TLName"), Qt::CaseInsensitive) == 0)
                entry.tlName = child.text();
        }
        m_entries.append(entry);
    }
}

QDomDocument ZebTLPreferredList::createDefaultDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(kRoot);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"),
                      QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    document.appendChild(root);
    return document;
}
