#pragma once

#include "ZebDefectMatchTemplate.h"
#include "ZebDefectPixelEntry.h"

#include <QList>
#include <QVector>

class QIODevice;
class QString;

// A defect-pixel map: up to capacity entries, no two at one position, in the
// order they were added; its text file (one "x;y;value" line per entry), the
// neighbourhood codes of revision-4 cameras and the camera's map words.
class ZebDefectPixelMap
{
public:
    static constexpr quint32 kDefaultCapacity = 10000;
    static constexpr quint32 kEndWord = 0xFFFFFFFFu;

    // No storage at all until the first reset.
    ZebDefectPixelMap() = default;

    // Storage for capacity entries, none in use.
    void reset(quint32 capacity);
    bool hasStorage() const { return m_hasStorage; }
    quint32 capacity() const { return m_capacity; }
    quint32 count() const { return quint32(m_entries.size()); }
    const QVector<ZebDefectPixelEntry>& entries() const { return m_entries; }

    // False when the map is full; a position already there keeps its value
    // and gives true.
    bool add(int x, int y, int value);

    // Text file. A line is three decimal integers separated by ';' (white
    // space around the line is ignored); other lines are skipped.
    static bool parseLine(const QString& line, ZebDefectPixelEntry* entry);
    struct ReadResult {
        bool complete = true; // false: a line beginning with '#' ended the read
        int offered = 0;      // lines that held an entry
        int dropped = 0;      // of those, entries the full map refused
    };
    ReadResult read(QIODevice& device);
    // Every entry in map order, one line each; false when writing fails.
    bool write(QIODevice& device) const;

    // Neighbourhood of entry index in a frameWidth x frameHeight sensor:
    // cells of other entries within two pixels, and the cells past the
    // frame's edges, are 1.
    ZebDefectMatchTemplate::Neighbourhood neighbourhood(int index, int frameWidth, int frameHeight) const;
    // The code of the first template that matches, -1 when none does.
    static int match(const QList<ZebDefectMatchTemplate>& templates,
                     const ZebDefectMatchTemplate::Neighbourhood& cells);
    // Every entry whose neighbourhood matches a template gets its code.
    void computeCodes(const QList<ZebDefectMatchTemplate>& templates, int frameWidth, int frameHeight);

    // Camera map words (host order): revision 4 holds 14-bit x and y and the
    // 4-bit value - 100, other revisions 16-bit x and y.
    enum class Encoding { Word, NotSent, OutOfRange };
    static Encoding encode(const ZebDefectPixelEntry& entry, int revision, quint32* word);
    static ZebDefectPixelEntry decode(quint32 word, int revision);

private:
    static ZebDefectMatchTemplate::Neighbourhood edgeMarks(int x, int y, int frameWidth, int frameHeight);

    QVector<ZebDefectPixelEntry> m_entries;
    quint32 m_capacity = kDefaultCapacity;
    bool m_hasStorage = false;
};
