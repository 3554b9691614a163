#pragma once

#include <QAction>
#include <QDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class ZebFileAccess;
}

class ZebFeatureManager;
class ZebFileTask;

// "File Access Control": the camera's user files with their sizes and the
// free space, chosen by FileSelector; downloads, uploads, deletes and the
// firmware upgrade. Each transfer runs as one task on the global thread
// pool with the SDK's progress reports; the window stays application-modal.
class ZebFileAccess : public QDialog
{
    Q_OBJECT

public:
    ZebFileAccess(ZebFeatureManager* deviceFeatures, ZebFeatureManager* remoteDeviceFeatures,
                  const QString& cameraId, QWidget* parent = nullptr);
    ~ZebFileAccess() override;

    // A byte count as "512 Bytes", "1.5 KB", "1e+03 Bytes", "1.5 GB".
    static QString _fileSizeText(qint64 bytes);

    bool isTaskRunning() const { return m_task != nullptr; }
    // The camera goes now: ends the transfer after the file in progress (as
    // closing does), lets go of the managers and leaves the controls off.
    void releaseCamera();
    QAction* saveAsAction() const { return m_saveAsAction; }

signals:
    void deviceReset();

public slots:
    void on_btnSave_clicked();
    void on_btnUpload_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void on_btnDelete_clicked();
    void on_btnFirwUpgrade_clicked();
    void finishTask();
    void progressBar_valueChanged(qlonglong remaining, QString fileName, QString fileOperation);
    void setDeviceReset();
    void prepareMenu(QPoint pos);
    void SaveFileAs();

private:
    void _refreshFileList();
    // Unregisters the progress callback, cancels and waits for the task,
    // drops the connections to the managers.
    void _unhook();
    void _fillSelector();
    void _shrink();
    void _growToFit();
    // Runs the body on the pool with a task of its own; the controls stay
    // off until finishTask.
    void _startTask(const std::function<void(ZebFileTask&)>& body);
    void _setControlsEnabled(bool enabled);
    QString _startFolder() const;
    // Stores a chosen folder when it differs from the one compared with.
    void _storeFolder(const QString& folder, const QString& comparedWith, bool keep);
    // One warning naming the failed files ("Download failed:" ...).
    void _reportFailures(const QString& heading, const QStringList& failed, const QStringList& notSent);

    qint64 transferTotal = 0;
    Ui::ZebFileAccess* ui;
    ZebFeatureManager* remoteDeviceFeatures;
    ZebFeatureManager* deviceFeatures;
    QFutureWatcher<void> watcher;
    QFuture<void> future;
    QString lastFolder;
    QAction* m_saveAsAction = nullptr;

    std::shared_ptr<ZebFileTask> m_task; // the running task; null when idle
    QString m_taskHeading;                // "Download failed:" ... of the running task
    QString m_transferFile;               // the file whose progress is shown
    bool m_callbackRegistered = false;
    // The camera has FileSelector and is still there: the window is wired for
    // transfers. The bare form's buttons start nothing (no task would ever
    // be finished), nor do they once the camera has gone.
    bool m_wired = false;
    bool m_waitCursor = false;            // the firmware task's override cursor
};
