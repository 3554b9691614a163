/*
 * Keeps the list of transport-layer producers and the additional search path in an XML file, and
 * builds that file from a folder scan when it is missing or invalid. Reading goes from
 * updateTLSettings through the structural check to readTLSettings; writing goes from
 * saveTLSettings through writeTLSettingsFile, which rebuilds the tree and stores it. The functions
 * work on a document passed in by the caller, normally the shared one from tlSettingsDocument,
 * which has to be fetched first because fetching it guarantees the starting state the others rely
 * on.
 */
#include "ZebTLSettings.h"

#include "ZebSettings.h"
#include "ZebTLPreferredList.h"
#include "ZebUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const QString kRoot = QStringLiteral("TLSetting");
const QString kAdditionalSearchPath = QStringLiteral("AdditionalSearchPath");
const QString kTransportLayerList = QStringLiteral("TransportLayerList");
const QString kTransportLayer = QStringLiteral("TransportLayer");

// Matches a part of the name, so a prefix or suffix does not matter: "libzk_gev_tl.cti" counts as
// well. The comparison is case-sensitive.
bool isOwnProducer(const QString& fileName)
{
    return fileName.contains(QLatin1String("zk_u3v_tl"))
        || fileName.contains(QLatin1String("zk_cl_tl"))
        || fileName.contains(QLatin1String("zk_gev_tl"));
}

} // namespace

QDomDocument& ZebTLSettings::tlSettingsDocument()
{
    // The lambda runs once, on first use. The functions it calls receive the document as a
    // parameter and must not call tlSettingsDocument themselves, since that would re-enter the
    // unfinished initialisation.
    static QDomDocument document = [] {
        QDomDocument built;
        loadTLSettingsDocument(built);
        return built;
    }();
    return document;
}

void ZebTLSettings::loadTLSettingsDocument(QDomDocument& document)
{
    // The declaration makes the document non-null, which writeTLSettingsFile demands. With a valid
    // file on disk it remains the only content, because the check below does not adopt the parsed
    // tree; updateTLSettings loads the real data.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QFile file(filePath());
    if (!file.exists() || !checkTLSettingsFile(document, &file, true))
        createDefaultTLSettings(document);
}

bool ZebTLSettings::updateTLSettings(QDomDocument& document, QString& additionalPath,
                                     ZebTLSettingsEntryList& entries)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (!checkTLSettingsFile(document, &file, false)) {
        file.close();
        return false;
    }
    // Entries are appended to the caller's list, so a caller that refreshes has to clear it first
    // or each producer appears twice.
    readTLSettings(document, additionalPath, entries);
    file.close();
    return true;
}

bool ZebTLSettings::saveTLSettings(QDomDocument& document, const QString& additionalPath,
                                   const ZebTLSettingsEntryList& entries)
{
    return writeTLSettingsFile(document, filePath(), additionalPath, entries);
}

bool ZebTLSettings::writeTLSettingsFile(QDomDocument& document, const QString& filePath,
                                        const QString& additionalPath,
                                        const ZebTLSettingsEntryList& entries)
{
    // This test has to precede clear, which itself leaves the document null; createElement then
    // gives it a new tree. The declaration is gone after that, and XML without one is read as
    // UTF-8, the codec set below.
    if (document.isNull())
        return false;
    document.clear();
    QDomElement root = document.createElement(kRoot);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"),
                      QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    document.appendChild(root);
    fillTLSettingsDocument(document, additionalPath, entries);

    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    file.resize(0);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    document.save(stream, 4);
    stream.flush();
    file.close();
    return true;
}

bool ZebTLSettings::checkTLSettingsFile(QDomDocument& document, QIODevice* device, bool checkOnly)
{
    QDomDocument parsed;
    if (!parsed.setContent(device, false))
        return false;
    const QDomElement root = parsed.documentElement();
    if (root.tagName() != kRoot)
        return false;
    // Tag names are compared whole, so TransportLayerList does not count as a TransportLayer. At
    // least one layer is required: a file written from an empty scan fails here, and the next
    // process start scans again.
    if (root.elementsByTagName(kAdditionalSearchPath).count() != 1
        || root.elementsByTagName(kTransportLayerList).count() != 1
        || root.elementsByTagName(kTransportLayer).count() < 1)
        return false;
    if (!checkOnly)
        document = parsed;
    return true;
}

bool ZebTLSettings::readTLSettings(const QDomDocument& document, QString& additionalPath,
                                   ZebTLSettingsEntryList& entries)
{
    const QDomElement root = document.firstChildElement(kRoot);
    additionalPath = root.elementsByTagName(kAdditionalSearchPath).at(0).toElement().text();

    const QDomElement list = root.elementsByTagName(kTransportLayerList).at(0).toElement();
    const QDomNodeList layers = list.elementsByTagName(kTransportLayer);
    for (int i = 0; i < layers.count(); ++i) {
        const QDomElement layer = layers.at(i).toElement();
        // Missing children leave the defaults, an empty path and a disabled producer. Only the
        // exact text "True", as fillTLSettingsDocument writes it, enables; "true" or "1" reads as
        // disabled.
        ZebTLSettingsEntry entry;
        entry.name = layer.attribute(QStringLiteral("name"));
        for (QDomElement child = layer.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (child.tagName().compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0)
                entry.path = child.text();
            else if (child.tagName().compare(QLatin1String("Enabled"), Qt::CaseInsensitive) == 0)
                entry.enabled = child.text() == QLatin1String("True");
        }
        entries.append(entry);
    }
    return true;
}

void ZebTLSettings::fillTLSettingsDocument(QDomDocument& document, const QString& additionalPath,
                                           const ZebTLSettingsEntryList& entries)
{
    // The root must already exist. Its old children go first, so filling the same document again
    // replaces the content instead of adding to it.
    QDomElement root = document.firstChildElement(kRoot);
    while (!root.firstChild().isNull())
        root.removeChild(root.firstChild());

    QDomElement additional = document.createElement(kAdditionalSearchPath);
    additional.appendChild(document.createTextNode(additionalPath));
    root.appendChild(additional);

    QDomElement list = document.createElement(kTransportLayerList);
    for (const ZebTLSettingsEntry& entry : entries) {
        QDomElement layer = document.createElement(kTransportLayer);
        layer.setAttribute(QStringLiteral("name"), entry.name);
        QDomElement path = document.createElement(QStringLiteral("Path"));
        path.appendChild(document.createTextNode(entry.path));
        layer.appendChild(path);
        QDomElement enabled = document.createElement(QStringLiteral("Enabled"));
        enabled.appendChild(document.createTextNode(entry.enabled ? QStringLiteral("True")
                                                                  : QStringLiteral("False")));
        layer.appendChild(enabled);
        list.appendChild(layer);
    }
    root.appendChild(list);
}

void ZebTLSettings::createDefaultTLSettings(QDomDocument& document)
{
    const ZebTLPreferredList& preferred = createDefaultTLPreferred();

    ZebTLSettingsEntryList entries;
    // No extra folders are passed, so only the environment's path or the application's own folder
    // is scanned. Entries follow the folder order and are sorted by name within a folder; the same
    // name in two folders gives two entries with different paths.
    const QStringList folders = splitSearchPath(ZebUtil::getGenTLSearchPath(QString()));
    for (const QString& folder : folders) {
        const QStringList names =
            QDir(folder).entryList({QStringLiteral("*.cti")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            ZebTLSettingsEntry entry;
            entry.name = name;
            entry.path = folder + QLatin1Char('/') + name;
            entry.enabled = isOwnProducer(name) || preferred.containsTLName(name);
            entries.append(entry);
        }
    }
    writeTLSettingsFile(document, filePath(), QString(), entries);
}

const ZebTLPreferredList& ZebTLSettings::createDefaultTLPreferred()
{
    return ZebTLPreferredList::instance();
}

QString ZebTLSettings::filePath()
{
    return ZebSettings::instance().configFolder() + QStringLiteral("/tl_settings.xml");
}

QStringList ZebTLSettings::splitSearchPath(const QString& searchPath)
{
    return searchPath.split(QRegularExpression(QStringLiteral("[;:]")), Qt::SkipEmptyParts);
}

QStringList ZebTLSettings::enabledPaths(const ZebTLSettingsEntryList& entries)
{
    QStringList paths;
    for (const ZebTLSettingsEntry& entry : entries) {
        if (entry.enabled)
            paths.append(entry.path);
    }
    return paths;
}
