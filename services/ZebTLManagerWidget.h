#pragma once

#include "ZebTLSettingsEntry.h"
#include "zkapi.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

namespace Ui {
class ZebTLManagerWidget;
}

class QStandardItem;
class ZebTLTreeModel;

// "GenTL Manager": which producers the viewer uses. Lists the transport
// layers the SDK reports with the check states of tl_settings.xml, edits the
// additional search path, reloads the SDK with it and saves with OK; the main
// window answers its signals.
class ZebTLManagerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZebTLManagerWidget(const QList<ZK_TL_INFO>& tlList, QWidget* parent = nullptr);
    ~ZebTLManagerWidget() override;

    // Number of open camera windows: with any, Reload and OK ask first.
    void setOpenCameraCount(int count);
    int openCameraCount() const { return m_openCameraCount; }
    // Rebuilds the tree from the list, check states from the saved entries.
    void setProducerList(const QList<ZK_TL_INFO>& tlList);

    // The first producer item whose normalised path equals the text's; null when none.
    QStandardItem* findItemByPath(const QString& path) const;
    ZebTLTreeModel* model() const { return m_model; }

signals:
    void reload(QString tlSearchPath);
    void revertSettings();
    void applySettings();

private slots:
    void on_btnReload_clicked();
    void on_btnBrowse_clicked();
    void on_btnSaveAndExit_clicked();
    void _onTreeviewItemClicked(const QModelIndex& index);
    void _onTreeviewRestoreDefault();
    void _onTreeviewUpdate(const QList<ZK_TL_INFO>& tlList);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool _confirmClosingCameras();

    Ui::ZebTLManagerWidget* ui;
    ZebTLTreeModel* m_model = nullptr;
    QString m_additionalSearchPath;
    ZebTLSettingsEntryList m_entries;
    bool m_reloadPending = false;
    bool m_savedOnExit = false;
    QList<ZK_TL_INFO> m_tlList;
    int m_openCameraCount = 0;
};
