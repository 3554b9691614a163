#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>

class ZebSequencerItem;

// The ".seqsetting" file: root "SequencerSetting", one "SeqSelector"
// element per segment holding one element per entry, its text the stored
// value in decimal. At most 16 segments are accepted.
class ZebSequencerSettings
{
public:
    static constexpr int kMaxSegments = 16;

    static QDomDocument createSequencerDocument();
    // False, with nothing added, for a null document.
    static bool appendSequencerItem(QDomDocument& document, const ZebSequencerItem* item);
    // On success the document is replaced by the file's and one new item per
    // segment is appended; a refused file leaves both untouched.
    static bool loadSequencerSettings(QDomDocument& document, const QString& path, QList<ZebSequencerItem*>& items);
    static void parseSequencerItems(const QDomDocument& document, QList<ZebSequencerItem*>& items);
    // Parses file contents as loadSequencerSettings does.
    static bool parseSequencerSettings(const QByteArray& content, QDomDocument& document,
                                       QList<ZebSequencerItem*>& items);
};
