#pragma once
// Opens a camera as a user does: in the main window's discovery window, the
// transport-layer type, then a double-click on the camera's row.

#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebMainWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

// The camera window that opened, or null when the row (cameraText, e.g.
// "ZKG-130M (Ready)") did not appear within timeoutMs or nothing opened.
inline ZebCameraWindow* zebPickCamera(ZebMainWindow* window, const QString& tlType, const QString& cameraText,
                                      int timeoutMs = 30000)
{
    ZebDiscoveryWidget* discovery = window->discoveryWidget();
    if (!discovery->isVisible())
        discovery->show();
    auto* types = discovery->findChild<QComboBox*>("cmbCameraType");
    types->setCurrentIndex(types->findData(tlType));
    auto* tree = discovery->findChild<QTreeView*>("treeViewDiscover");
    QModelIndex camera;
    const auto find = [&] {
        QAbstractItemModel* model = tree->model();
        if (!model || model->rowCount() == 0)
            return false;
        camera = model->match(model->index(0, 0), Qt::DisplayRole, cameraText, 1,
                              Qt::MatchExactly | Qt::MatchRecursive).value(0);
        return camera.isValid() && tree->isVisible() && tree->viewport()->height() > 100;
    };
    if (!QTest::qWaitFor(find, timeoutMs))
        return nullptr;
    const QPoint pos = tree->visualRect(camera).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    return sub ? qobject_cast<ZebCameraWindow*>(sub->widget()) : nullptr;
}
