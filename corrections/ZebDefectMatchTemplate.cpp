/*
 * Reads a settings file into 5 x 5 templates and compares a neighbourhood with them. load() walks
 * the groups and hands the texts of each to fromValues(), which either fills a whole template or
 * refuses it; matches() then works on the parsed cells alone.
 */
#include "ZebDefectMatchTemplate.h"

#include "ZebLogTrace.h"

#include <QSettings>

bool ZebDefectMatchTemplate::fromValues(const QList<QStringList>& rows, const QStringList& codeValue,
                                        ZebDefectMatchTemplate* out)
{
    if (rows.size() != kSide || codeValue.isEmpty())
        return false;
    // Parsed aside, so that a false return leaves *out as it was.
    ZebDefectMatchTemplate result;
    for (int r = 0; r < kSide; ++r) {
        if (rows[r].size() < kSide)
            return false;
        // Row 2, column 2 goes to index 2 * 5 + 2 = 12, the centre cell. Texts after the fifth are
        // ignored.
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
        // A template made only of -1 cells matches every neighbourhood.
        if (m_cells[i] != -1 && m_cells[i] != cells[i])
            return false;
    }
    return true;
}

QList<ZebDefectMatchTemplate> ZebDefectMatchTemplate::load(QSettings* settings)
{
    QList<ZebDefectMatchTemplate> templates;
    if (!settings)
        return templates;
    // Takes in changes that were made to the file since it was last read.
    settings->sync();
    const QStringList groups = settings->childGroups();
    for (const QString& group : groups) {
        settings->beginGroup(group);
        const QStringList keys = settings->childKeys();
        if (keys.size() != kSide + 1) { // five rows and the code
            // The group is closed before leaving as well, so that the caller gets its settings
            // object back at the level it had.
            settings->endGroup();
            templates.clear();
            return templates;
        }
        QList<QStringList> rows;
        for (int i = 0; i < kSide; ++i)
            rows << settings->value(keys[i]).toStringList();
        // A code written as a number reads as no list.
        const QVariant codeValue = settings->value(keys[kSide]);
        QStringList code = codeValue.toStringList();
        if (code.isEmpty() && !codeValue.toString().isEmpty())
            code << codeValue.toString();
        ZebDefectMatchTemplate t;
        if (fromValues(rows, code, &t))
            templates << t;
        else
            ZebLogTrace(ZebLogWarning, "%s Template skipped: %s", "ZebDefectMatchTemplate::load",
                        group.toUtf8().constData());
        settings->endGroup();
    }
    return templates;
}
