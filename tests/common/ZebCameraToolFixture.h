#pragma once
// The main window over our SDK's simulated cameras, for tests of the tool
// windows a camera window opens: the SDK's call log, the file dialogs'
// answers, the tools' folders in a temporary folder, the main window's
// Assistants menu and the remote device's features. A test class derives
// from QObject first, then from this, and calls the three steps from its
// initTestCase, init and cleanup.

#include "DialogAnswers.h"
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraWindow.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebImageViewWidget.h"
#include "ZebMainWindow.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebPickCamera.h"
#include "ZebSettings.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// An entry of a context menu's shading sub-menu, by its text.
inline QAction* zebShadingEntry(QMenu* context, const QString& text)
{
    QMenu* shading = nullptr;
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            if (action->text() == QLatin1String("Shading Correction"))
                shading = action->menu();
            else
                find(action->menu());
        }
    };
    find(context);
    if (!shading)
        return nullptr;
    for (QAction* action : shading->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            for (QAction* inner : action->menu()->actions())
                if (inner->text() == text)
                    return inner;
    }
    return nullptr;
}

// A simulated camera's row in the discovery window and how it is spoken to.
struct ZebToolCamera {
    QString tl;
    QString row;
    QByteArray id;
    bool bigEndian;
    bool registers = false; // settings through registers, not features
};

class ZebCameraToolFixture
{
protected:
    // The process's set-up and the call log, once per test program.
    void startCallLog()
    {
        ZebApplicationSetup::registerMetaTypes();
        ZebApplicationSetup::setIdentity();
        QVERIFY(m_tmp.isValid());
        m_callLog = m_tmp.filePath("calls.log");
        qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
    }

    // Before each test: the dialogs answered, each folder of folderKeys in
    // the temporary folder, the main window shown, our SDK's controls.
    void startMainWindow(const QStringList& folderKeys)
    {
        m_dialogs = DialogAnswers();
        m_dialogs.install();
        for (const QString& key : folderKeys)
            ZebSettings::instance().setValue("Directory", key, m_tmp.path());
        m_window.reset(new ZebMainWindow);
        QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_sim.reset(new ZebSimControl);
        QVERIFY(m_sim->isValid());
    }

    // After each test: the simulated cameras as they were, no window, no log.
    void stopMainWindow()
    {
        if (m_sim)
            m_sim->reset();
        m_sim.reset();
        m_window.reset();
        DialogAnswers::uninstall();
        QFile::remove(m_callLog);
    }

    // The camera window of camera's row, opened as a user does (a Camera Link
    // camera after the probe of its port); null when none opened.
    ZebCameraWindow* pick(const ZebToolCamera& camera)
    {
        m_info = camera;
        ZebSettings::instance().setValue("Settings", "LastUsedTLType", camera.tl);
        m_camera = camera.tl == QLatin1String("CL")
                       ? zebPickCameraLinkCamera(m_window.get(), QStringLiteral("Port 0"), camera.row)
                       : zebPickCamera(m_window.get(), camera.tl, camera.row);
        return m_camera;
    }

    // Load Map... of the shading entries, from the image view's context menu
    // or the Assistants menu.
    void loadShadingMap(bool fromContextMenu)
    {
        if (fromContextMenu) {
            zebShadingEntry(m_camera->imageView()->contextMenu(), "         Load Map...")->trigger();
        } else {
            openAssistants();
            action("actionLoadShadingMap")->trigger();
        }
    }

    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    void openAssistants() { QMetaObject::invokeMethod(m_window.get(), "_onAssistantMenuAboutToShow"); }

    ZK_HANDLE remote() const { return m_camera->camera()->remoteDeviceHandle(); }
    QByteArray value(const char* name) const { return m_sim->value(remote(), name); }
    void setValue(const char* name, const QByteArray& value) { QCOMPARE(m_sim->setValue(remote(), name, value), 0); }

    // The call log's lines from here on count.
    void mark() { m_mark = zebReadLines(m_callLog).size(); }
    // The writes of these features since the mark, as "Name=value".
    QStringList featureWrites(const QStringList& names) const
    {
        return zebFeatureWrites(zebReadLines(m_callLog).mid(m_mark), m_camera->camera()->remoteDeviceFeatureManager(),
                                names);
    }

    QTemporaryDir m_tmp;
    QString m_callLog;
    int m_mark = 0;
    std::unique_ptr<ZebMainWindow> m_window;
    std::unique_ptr<ZebSimControl> m_sim;
    DialogAnswers m_dialogs;
    QPointer<ZebCameraWindow> m_camera;
    ZebToolCamera m_info;
};

// What the upload progress dialog showed while a tool reported progress.
struct ZebProgressSeen {
    QList<int> values; // the dialog's value at each report before the last
    bool visible = false;
};

template <class Tool>
inline void zebWatchProgress(Tool* tool, QProgressDialog* progress, ZebProgressSeen* seen)
{
    QObject::connect(tool, &Tool::actionViewerUpdateProcessBar, progress, [progress, seen](bool done, int) {
        if (!done) {
            seen->values << progress->value();
            seen->visible = seen->visible || progress->isVisible();
        }
    });
}

// After an upload: first the question to store the user set, with Yes and No.
inline void zebCheckStoreQuestion(const ZebMessageBoxCatcher& boxes)
{
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Upload Map To Camera"));
    QCOMPARE(boxes.boxes().value(0).buttons, QMessageBox::Yes | QMessageBox::No);
}

// Then the User Set Control box when the set was stored, nothing else.
inline void zebCheckUserSetStored(const ZebMessageBoxCatcher& boxes, bool stored)
{
    QCOMPARE(boxes.count(), stored ? 2 : 1);
    if (stored)
        QCOMPARE(boxes.last().title, QStringLiteral("User Set Control    "));
}
