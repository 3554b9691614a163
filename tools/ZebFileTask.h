#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

class ZebFeatureManager;

// One background transfer of the file access window: its bodies run on a
// pool thread and block in the SDK's file calls. The window cancels through
// the task's own flag, tested between files; the lists of what went wrong
// are read only after the body has returned.
class ZebFileTask
{
public:
    explicit ZebFileTask(ZebFeatureManager* deviceFeatures);

    // Each selected user file into the folder; names that are no plain file
    // name are not transferred and count as failed.
    void downloadFiles(const QStringList& names, const QString& folder);
    // One camera file (an empty name for a single-file selector) to a chosen path.
    void saveFileAs(const QString& localPath, const QString& cameraFile, const QString& selector);
    // Each local file under its own name; the first refusal cancels the rest.
    void uploadFiles(const QStringList& localPaths, const QString& selector);

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    // Names whose call failed, in order; for an upload also the ones not sent.
    QStringList failed() const { return m_failed; }
    QStringList notSent() const { return m_notSent; }

    // The local path of a camera-supplied name inside the folder; empty when
    // the name is not a plain file name (empty, "." or "..", a separator,
    // a control character) or the path would leave the folder.
    static QString localPathFor(const QString& folder, const QString& name);

private:
    ZebFeatureManager* m_deviceFeatures;
    std::atomic<bool> m_cancelled{false};
    QStringList m_failed;
    QStringList m_notSent;
    int64_t m_result = 0; // bytes moved, as the SDK reports; not read
};
