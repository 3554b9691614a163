#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>

// Producers of other makers that the default scan enables: the built-in
// entry first, then those of tl_preferred.xml in file order.
class ZebTLPreferredList
{
public:
    struct Entry
    {
        QString vendor;
        QString tlName;
    };

    // Writes folder/tl_preferred.xml with an empty root when it is missing,
    // then loads it.
    explicit ZebTLPreferredList(const QString& folder);

    // The one list of the process, built on first use over the settings
    // store's configuration folder; later changes to the file need a restart.
    static const ZebTLPreferredList& instance();

    const QList<Entry>& entries() const { return m_entries; }
    const QDomDocument& document() const { return m_document; }
    // Case-sensitive.
    bool containsTLName(const QString& fileName) const;

    // Adopts the file when it parses and its root is TLSettingPreferred.
    void load(const QString& filePath);
    // Appends the document's TransportLayer entries.
    void parse();

    static QDomDocument createDefaultDocument();

private:
    QList<Entry> m_entries;
    QDomDocument m_document;
};
