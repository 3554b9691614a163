#include "ZebDefectMatchTemplate.h"

bool ZebDefectMatchTemplate::fromValues(const QList<QStringList>& rows, const QStringList& codeValue,
                                        ZebDefectMatchTemplate* out)
{
    if (rows.size() != kSide || codeValue.isEmpty())
        return false;
    ZebDefectMatchTemplate result;
    for (int r = 0; r < kSide; ++r) {
        if (rows[r].size() < kSide)
            return false;
        for (int c = 0; c < kSide; ++c)
            result.m_cells[size_t(r * kSide + c)] = rows[r][c].trimmed().toInt();
    }
    result.m_code = codeValue.first().trimmed().toInt();
    *out = result;
    return true;
}

bool ZebDefectMatchTemplate::matches(const Neighbourhood& cells) const
{
    for (size_t i = 0; i < cells.size(); ++i) {
        if (m_cells[i] != -1 && m_cells[i] != cells[i])
            return false;
    }
    return true;
}
