#pragma once
// A correction window over a simulated camera opened through our SDK, for
// tests of the image-series windows: the SDK loaded around each test, the
// file dialogs answered, 8-bit grey BMP images written to a temporary folder,
// the window's children by name. A test class derives from QObject first,
// then from this, and calls startSdk from init, stopSdk from cleanup and
// m_sim.unload() from cleanupTestCase.

#include "DialogAnswers.h"
#include "ZebCamera.h"
#include "ZebGreyImages.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

template <class Tool>
class ZebCorrectionWindowFixture
{
protected:
    // Before each test: the SDK loaded and reset, the dialogs answered.
    void startSdk()
    {
        QVERIFY(m_sim.load());
        m_sim->reset();
        m_dialogs = DialogAnswers();
        m_dialogs.install();
    }

    // After each test: no window, no camera, the SDK reset and unloaded.
    void stopSdk()
    {
        delete m_tool;
        m_camera.close();
        m_cam = nullptr;
        m_sim->reset();
        m_sim.unload();
        DialogAnswers::uninstall();
    }

    // The simulated camera of this id, opened for control; null when none opened.
    ZebCamera* openCamera(const QByteArray& id)
    {
        m_cam = m_camera.open([&](const ZebCameraInfo& info) { return QByteArray(info.deviceInfo.id) == id; },
                              ZK_ACCESS_CONTROL);
        return m_cam;
    }

    template <typename T>
    T* child(const char* name) const
    {
        return m_tool->template findChild<T*>(QLatin1String(name));
    }

    // Adds the files through the list's Add button.
    void addFiles(const char* button, const QStringList& paths)
    {
        m_dialogs.addFiles(paths);
        child<QPushButton>(button)->click();
    }

    static void selectAll(QListWidget* list)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(true);
    }

    // The image as a BMP file of the temporary folder; its path.
    QString saveImage(const QString& name, const QImage& image)
    {
        const QString path = m_tmp.filePath(name);
        image.save(path, "BMP");
        return path;
    }

    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    ZebCamera* m_cam = nullptr;
    QTemporaryDir m_tmp;
    DialogAnswers m_dialogs;
    QPointer<Tool> m_tool;
};
