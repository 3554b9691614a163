/*
 * Puts one switchable answer function in front of Qt's file dialogs. Each getter asks that
 * function first and calls QFileDialog only while it is empty, so a test runs the same caller code
 * without a modal window. The save path alone is processed further: withFilterSuffix takes its
 * candidates from filterSuffixes and may append one.
 */
#include "ZebFileDialog.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A function-local static is built on first use, so the hook also works when called during static
// initialisation.
ZebFileDialog::Answer& answerHook()
{
    static ZebFileDialog::Answer answer;
    return answer;
}
} // namespace

void ZebFileDialog::setAnswer(const Answer& answer)
{
    answerHook() = answer;
}

QString ZebFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                       const QString& filter)
{
    QString selectedFilter;
    QString path;
    if (answerHook())
        path = answerHook()(caption, folder, filter, &selectedFilter);
    else
        path = QFileDialog::getSaveFileName(parent, caption, folder, filter, &selectedFilter);
    if (path.isEmpty())
        return path;
    // Without a reported filter the first one counts as chosen: "BMP (*.bmp);;PNG (*.png)" gives
    // "BMP (*.bmp)".
    if (selectedFilter.isEmpty())
        selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
    return withFilterSuffix(path, selectedFilter, filter);
}

QString ZebFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                       const QString& filter)
{
    if (answerHook()) {
        QString selectedFilter;
        return answerHook()(caption, folder, filter, &selectedFilter);
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList ZebFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter)
{
    if (answerHook()) {
        QString selectedFilter;
        const QString answer = answerHook()(caption, folder, filter, &selectedFilter);
        // Skipping empty parts turns an empty answer into an empty list, as after a cancel, not a
        // list with one empty path.
        return answer.split(kPathSeparator, Qt::SkipEmptyParts);
    }
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString ZebFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                            QFileDialog::Options options)
{
    if (answerHook()) {
        QString selectedFilter;
        return answerHook()(caption, folder, QString(), &selectedFilter);
    }
    return QFileDialog::getExistingDirectory(parent, caption, folder, options);
}

QStringList ZebFileDialog::filterSuffixes(const QString& filter)
{
    // An asterisk cannot match the captured part, so "*.*" yields no suffix and the typed name is
    // then left alone.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    QStringList suffixes;
    QRegularExpressionMatchIterator it = pattern.globalMatch(filter);
    while (it.hasNext())
        suffixes << it.next().captured(1);
    return suffixes;
}

QString ZebFileDialog::withFilterSuffix(const QString& path, const QString& selectedFilter,
                                        const QString& filters)
{
    const QStringList suffixes = filterSuffixes(selectedFilter);
    if (path.isEmpty() || suffixes.isEmpty())
        return path;
    // Not QFileInfo::suffix: "ZKG-130M_GEV_3.2.1" has none, whatever ".1" looks like.
    const QString name = QFileInfo(path).fileName();
    // With PNG chosen among BMP and PNG filters, "a.bmp" stays, while "a.1" becomes "a.1.png".
    for (const QString& suffix : suffixes + filterSuffixes(filters)) {
        if (name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
            return path;
    }
    return path + QLatin1Char('.') + suffixes.first();
}
