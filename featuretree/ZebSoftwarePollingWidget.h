#pragma once

#include "ZebSoftwarePollingItemInfo.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

namespace Ui {
class ZebSoftwarePollingWidget;
}

class QAction;
class QSortFilterProxyModel;
class ZebSoftwarePollingModel;

// The "Software Polling" window: lists the polled features, adds, deletes
// and edits them, and switches polling as a whole. It keeps only its table;
// every change goes out as a signal for the polling manager, and import and
// export are asked for by signal too.
class ZebSoftwarePollingWidget : public QWidget
{
    Q_OBJECT

public:
    ZebSoftwarePollingWidget(bool enabled, const QList<ZebSoftwarePollingItemInfo>& items,
                             QWidget* parent = nullptr);
    ~ZebSoftwarePollingWidget() override;

    // Replaces the table's content (after an import).
    void setItems(const QList<ZebSoftwarePollingItemInfo>& items);
    // The entries in the model's own order (not the sorted view's).
    QList<ZebSoftwarePollingItemInfo> items() const;

signals:
    void entryAdded(ZebSoftwarePollingItemInfo info);
    void entryRemoved(QString name);
    void entryUpdated(ZebSoftwarePollingItemInfo newInfo);
    void enable(bool bEnable);
    void importActionTriggered(bool bEnable);
    void exportActionTriggered(bool bEnable);

private slots:
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();
    void on_groupBox_toggled(bool state);
    void on_tableView_clicked(QModelIndex index);

private:
    void _setModel(ZebSoftwarePollingModel* model);

    Ui::ZebSoftwarePollingWidget* ui;
    ZebSoftwarePollingModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
};
