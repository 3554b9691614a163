#pragma once
// Answers the program's file dialogs (ZebFileDialog) in place of the modal
// dialog and records what each dialog was asked.

#include "ZebFileDialog.h"

#include <QStringList>

#include <functional>

struct DialogAnswers
{
    // One answer per dialog, in order; an empty or missing answer cancels.
    QStringList paths;
    // The filter reported as chosen (save dialogs add its suffix).
    QString selectedFilter;
    QStringList captions;
    QStringList folders;
    QStringList filters;
    // Set: answers in place of the queued paths, from the start folder and filter.
    std::function<QString(const QString& folder, const QString& filter)> respond;

    // Queues the answer of a multi-file open dialog (getOpenFileNames).
    void addFiles(const QStringList& files) { paths << files.join(ZebFileDialog::kPathSeparator); }
    int asked() const { return int(captions.size()); }

    // The object must outlive the hook; uninstall() or a new install() ends it.
    void install()
    {
        ZebFileDialog::setAnswer([this](const QString& caption, const QString& folder, const QString& filter,
                                        QString* chosen) {
            captions << caption;
            folders << folder;
            filters << filter;
            if (chosen)
                *chosen = selectedFilter;
            if (respond)
                return respond(folder, filter);
            return paths.isEmpty() ? QString() : paths.takeFirst();
        });
    }
    static void uninstall() { ZebFileDialog::setAnswer({}); }
};
