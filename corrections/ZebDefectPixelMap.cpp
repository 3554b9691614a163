/*
 * Holds a capped list of defect pixels and converts it to and from text lines and 32-bit camera
 * words. Reading goes through the same insertion as single additions, so the capacity and the
 * one-entry-per-position rule hold for files too. Codes come from matching the 5 x 5 cells around
 * an entry against templates. Revision-4 encoding accepts only values 100 to 115, so entries with
 * value 0 need their codes computed first.
 */
#include "ZebDefectPixelMap.h"

#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <QTextStream>

namespace {
quint64 positionKey(qint32 x, qint32 y)
{
    // Without the quint32 step a negative y would sign-extend over the x half; computeCodes does
    // look up negative neighbours at the frame's edge.
    return quint64(quint32(x)) << 32 | quint32(y);
}
} // namespace

void ZebDefectPixelMap::reset(quint32 capacity)
{
    m_entries.clear();
    // Caps only the memory reserved up front at 1048576 entries; the list may still grow to
    // m_capacity.
    m_entries.reserve(int(qMin<quint32>(capacity, 1u << 20)));
    m_capacity = capacity;
    m_hasStorage = true;
}

bool ZebDefectPixelMap::add(int x, int y, int value)
{
    // Checked before the duplicate search, so a full map refuses even a position it already holds.
    if (count() >= m_capacity)
        return false;
    for (const ZebDefectPixelEntry& e : qAsConst(m_entries)) {
        // A duplicate counts as success, but the first value stays.
        if (e.x == x && e.y == y)
            return true;
    }
    m_entries.append({x, y, value});
    return true;
}

bool ZebDefectPixelMap::parseLine(const QString& line, ZebDefectPixelEntry* entry)
{
    // Empty parts are kept so that "1;;2;3" has four fields and is rejected instead of passing as
    // 1;2;3.
    const QStringList fields = line.trimmed().split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (fields.size() != 3)
        return false;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = fields[i].toInt(&ok, 10);
        if (!ok)
            return false;
    }
    *entry = {numbers[0], numbers[1], numbers[2]};
    return true;
}

ZebDefectPixelMap::ReadResult ZebDefectPixelMap::read(QIODevice& device)
{
    ReadResult result;
    QTextStream in(&device);
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        // A '#' line ends the reading; entries added before it stay in the map.
        if (trimmed.startsWith(QLatin1Char('#'))) {
            result.complete = false;
            return result;
        }
        ZebDefectPixelEntry entry;
        if (!parseLine(trimmed, &entry))
            continue;
        // Duplicates count as offered but, unless the map is full, not as dropped.
        ++result.offered;
        if (!add(entry.x, entry.y, entry.value))
            ++result.dropped;
    }
    return result;
}

bool ZebDefectPixelMap::write(QIODevice& device) const
{
    QTextStream out(&device);
    for (const ZebDefectPixelEntry& e : m_entries)
        out << e.x << ';' << e.y << ';' << e.value << '\n';
    // Pushes buffered text to the device first, so that the status includes its write errors.
    out.flush();
    return out.status() == QTextStream::Ok;
}

ZebDefectMatchTemplate::Neighbourhood ZebDefectPixelMap::edgeMarks(int x, int y, int frameWidth, int frameHeight)
{
    constexpr int side = ZebDefectMatchTemplate::kSide;
    ZebDefectMatchTemplate::Neighbourhood cells {};
    // The cells (rows or columns) of one axis that lie past the frame's edges.
    const auto outside = [](int position, int size) {
        // The centre is cell 2: position 0 puts cells 0 and 1 outside, position size - 2 only cell
        // 4. Both ends are tested, since a tiny frame can touch both.
        QVector<int> out;
        if (position == 0)
            out << 0 << 1;
        else if (position == 1)
            out << 0;
        if (position == size - 1)
            out << 3 << 4;
        else if (position == size - 2)
            out << 4;
        return out;
    };
    for (int column : outside(x, frameWidth))
        for (int r = 0; r < side; ++r)
            cells[size_t(r * side + column)] = 1;
    for (int row : outside(y, frameHeight))
        for (int c = 0; c < side; ++c)
            cells[size_t(row * side + c)] = 1;
    return cells;
}

ZebDefectMatchTemplate::Neighbourhood ZebDefectPixelMap::neighbourhood(int index, int frameWidth,
                                                                        int frameHeight) const
{
    const ZebDefectPixelEntry& centre = m_entries.at(index);
    ZebDefectMatchTemplate::Neighbourhood cells = edgeMarks(centre.x, centre.y, frameWidth, frameHeight);
    for (const ZebDefectPixelEntry& e : m_entries) {
        const int dx = e.x - centre.x;
        const int dy = e.y - centre.y;
        // The entry itself passes with dx = dy = 0, so the centre cell is set too.
        if (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)
            cells[size_t((dy + 2) * ZebDefectMatchTemplate::kSide + dx + 2)] = 1;
    }
    return cells;
}

int ZebDefectPixelMap::match(const QList<ZebDefectMatchTemplate>& templates,
                             const ZebDefectMatchTemplate::Neighbourhood& cells)
{
    // The first matching template wins, so list order decides between overlapping ones.
    for (const ZebDefectMatchTemplate& t : templates) {
        if (t.matches(cells))
            return t.code();
    }
    return -1;
}

void ZebDefectPixelMap::computeCodes(const QList<ZebDefectMatchTemplate>& templates, int frameWidth, int frameHeight)
{
    if (templates.isEmpty())
        return;
    // Positions looked up by hash: count x 25 look-ups instead of count^2.
    QSet<quint64> positions;
    positions.reserve(m_entries.size());
    for (const ZebDefectPixelEntry& e : qAsConst(m_entries))
        positions.insert(positionKey(e.x, e.y));
    // -1 marks entries without a match, which keep their former value.
    QVector<int> codes(m_entries.size(), -1);
    for (int i = 0; i < m_entries.size(); ++i) {
        const ZebDefectPixelEntry& c = m_entries[i];
        ZebDefectMatchTemplate::Neighbourhood cells = edgeMarks(c.x, c.y, frameWidth, frameHeight);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (positions.contains(positionKey(c.x + dx, c.y + dy)))
                    cells[size_t((dy + 2) * ZebDefectMatchTemplate::kSide + dx + 2)] = 1;
        codes[i] = match(templates, cells);
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        if (codes[i] >= 0)
            m_entries[i].value = codes[i];
    }
}

ZebDefectPixelMap::Encoding ZebDefectPixelMap::encode(const ZebDefectPixelEntry& e, int revision, quint32* word)
{
    if (revision == 4) {
        // x takes bits 0-13, y bits 14-27 and value - 100 bits 28-31: (5, 2, 103) gives
        // 0x30008005.
        if (e.x < 0 || e.x > 0x3FFF || e.y < 0 || e.y > 0x3FFF || e.value < 100 || e.value > 115)
            return Encoding::OutOfRange;
        *word = quint32(e.x) + quint32(e.y) * 0x4000u + quint32(e.value - 100) * (1u << 28);
        return Encoding::Word;
    }
    // Tested before the position, so such an entry is NotSent even when its coordinates are out of
    // range.
    if (e.value >= 4)
        return Encoding::NotSent;
    if (e.x < 0 || e.x > 0xFFFF || e.y < 0 || e.y > 0xFFFF)
        return Encoding::OutOfRange;
    *word = quint32(e.x) + quint32(e.y) * 0x10000u;
    return Encoding::Word;
}

ZebDefectPixelEntry ZebDefectPixelMap::decode(quint32 word, int revision)
{
    if (revision == 4)
        return {qint32(word & 0x3FFF), qint32((word >> 14) & 0x3FFF), qint32(word >> 28) + 100};
    // This layout carries no value, so an entry sent with value 3 comes back with 0.
    return {qint32(word & 0xFFFF), qint32(word >> 16), 0};
}
