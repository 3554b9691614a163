#pragma once

#include <QList>
#include <QStringList>

#include <array>

class QSettings;

// One neighbourhood template of the defect-match file: 5 x 5 cells around a
// defect (row 0 two rows above it, cell 0 two columns to its left), each -1
// (any), 0 (no defect) or 1 (a defect), and the code the template gives.
class ZebDefectMatchTemplate
{
public:
    static constexpr int kSide = 5;
    static constexpr int kCells = kSide * kSide;
    using Neighbourhood = std::array<int, kCells>; // row after row, 0 or 1

    ZebDefectMatchTemplate() = default;

    // Five rows of five cell texts and the code value (its first item); a text
    // that is no number counts as 0. False for a row with fewer than five
    // cells or a code value without an item.
    static bool fromValues(const QList<QStringList>& rows, const QStringList& codeValue,
                           ZebDefectMatchTemplate* out);

    // The templates of a defect-match file, group by group in sorted order
    // (keys "a" to "e" the rows, "f" the code). A group with other than six
    // keys leaves no template at all; a template that cannot be matched
    // (a short row, a code without an item) is skipped with a log line.
    static QList<ZebDefectMatchTemplate> load(QSettings* settings);

    bool matches(const Neighbourhood& cells) const;
    int code() const { return m_code; }
    int cell(int row, int column) const { return m_cells[size_t(row * kSide + column)]; }

private:
    std::array<int, kCells> m_cells {};
    int m_code = 0;
};
