#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

// The program's file and folder dialogs. A test can answer them in place of
// the modal dialog; the answer gets the caption, start folder and filter and
// may set the chosen filter. An answer to getOpenFileNames holds its paths
// separated by line breaks (kPathSeparator).
class ZebFileDialog
{
public:
    ZebFileDialog() = delete;

    using Answer = std::function<QString(const QString& caption, const QString& folder,
                                         const QString& filter, QString* selectedFilter)>;
    // An empty function brings back the real dialogs.
    static void setAnswer(const Answer& answer);
    static constexpr QChar kPathSeparator = QChar(u'\n');

    // The chosen path; the chosen filter's suffix is appended unless the name
    // already ends in one of that filter's suffixes.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    // The chosen files in the dialog's order; empty when cancelled.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter);
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                        QFileDialog::Options options);

    // With "BMP (*.bmp *.BMP)": "name.BMP" stays, "name" and "name_3.2.1" get
    // ".bmp"; a filter without suffix leaves the name alone. A name typed with
    // the suffix of another of the dialog's filters keeps it. Letter case is ignored.
    static QString withFilterSuffix(const QString& path, const QString& selectedFilter,
                                    const QString& filters = QString());
    // "txt (*.txt *.TXT)" gives "txt", "TXT".
    static QStringList filterSuffixes(const QString& filter);
};
