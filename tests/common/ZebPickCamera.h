#pragma once
// Opens a camera as a user does: in the main window's discovery window, the
// transport-layer type, then a double-click on the camera's row. A Camera
// Link camera shows only after "Probe Device" on its port.

#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebMainWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// The discovery window, shown, with the transport-layer type tlType chosen.
inline ZebDiscoveryWidget* zebShowDiscovery(ZebMainWindow* window, const QString& tlType)
{
    ZebDiscoveryWidget* discovery = window->discoveryWidget();
    if (!discovery->isVisible())
        discovery->show();
    auto* types = discovery->findChild<QComboBox*>("cmbCameraType");
    types->setCurrentIndex(types->findData(tlType));
    return discovery;
}

// Waits for the row cameraText (e.g. "ZKG-130M (Ready)") in the shown tree,
// scrolls it into view, double-clicks it and gives the camera window that
// opened; null when the row did not appear within timeoutMs or nothing opened.
// The fully expanded tree shows only about two cameras: later rows lie below
// the viewport, where a click does not reach them.
inline ZebCameraWindow* zebOpenListedCamera(ZebMainWindow* window, const QString& cameraText, int timeoutMs)
{
    auto* tree = window->discoveryWidget()->findChild<QTreeView*>("treeViewDiscover");
    QModelIndex camera;
    QPoint pos;
    const auto find = [&] {
        QAbstractItemModel* model = tree->model();
        if (!model || model->rowCount() == 0)
            return false;
        camera = model->match(model->index(0, 0), Qt::DisplayRole, cameraText, 1,
                              Qt::MatchExactly | Qt::MatchRecursive).value(0);
        if (!camera.isValid() || !tree->isVisible() || tree->viewport()->height() <= 100)
            return false;
        tree->scrollTo(camera);
        pos = tree->visualRect(camera).center();
        return tree->viewport()->rect().contains(pos);
    };
    if (!QTest::qWaitFor(find, timeoutMs))
        return nullptr;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    return sub ? qobject_cast<ZebCameraWindow*>(sub->widget()) : nullptr;
}

// The camera window that opened, or null when the row (cameraText, e.g.
// "ZKG-130M (Ready)") did not appear within timeoutMs or nothing opened.
inline ZebCameraWindow* zebPickCamera(ZebMainWindow* window, const QString& tlType, const QString& cameraText,
                                      int timeoutMs = 30000)
{
    zebShowDiscovery(window, tlType);
    return zebOpenListedCamera(window, cameraText, timeoutMs);
}

// A Camera Link camera: the "CL" type, the port (e.g. "Port 0") in the port
// list, "Probe Device", then the camera's row. Null when the port is not
// listed, the probe did not show the row or nothing opened. The ports are
// found by the first discovery window of a process (run such a test in a
// process of its own, ZebOwnProcess.h).
inline ZebCameraWindow* zebPickCameraLinkCamera(ZebMainWindow* window, const QString& port, const QString& cameraText,
                                                int timeoutMs = 30000)
{
    ZebDiscoveryWidget* discovery = zebShowDiscovery(window, QStringLiteral("CL"));
    auto* ports = discovery->findChild<QComboBox*>("cmbCLPortID");
    const int index = ports->findText(port);
    if (index < 0)
        return nullptr;
    ports->setCurrentIndex(index);
    auto* probe = discovery->findChild<QPushButton*>("btnCLProbeDevice");
    if (!probe->isVisible())
        return nullptr;
    QTest::mouseClick(probe, Qt::LeftButton);
    return zebOpenListedCamera(window, cameraText, timeoutMs);
}
