#include "ZebApplicationSetup.h"
#include "ZebCameraWindow.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebSequencerWidget.h"
#include "ZebSettings.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <memory>

// Tool windows as the main window's Assistants menu opens them for the
// active camera window, and as the camera window closes them.
class tst_ZebCameraWindowTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sequencerFromTheAssistantsMenu();

private:
    ZebCameraWindow* startWithCamera();
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }

    std::unique_ptr<ZebMainWindow> m_window;
};

void tst_ZebCameraWindowTools::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
}

void tst_ZebCameraWindowTools::cleanup()
{
    m_window.reset();
}

ZebCameraWindow* tst_ZebCameraWindowTools::startWithCamera()
{
    m_window.reset(new ZebMainWindow);
    if (!m_window->init({QStringLiteral("Zebrant64")}))
        return nullptr;
    m_window->resize(1400, 900);
    m_window->show();
    return zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-130M (Ready)"));
}

void tst_ZebCameraWindowTools::sequencerFromTheAssistantsMenu()
{
    ZebCameraWindow* camera = startWithCamera();
    QVERIFY(camera);
    QAction* sequencer = action("actionSequencer");
    QVERIFY(sequencer->isEnabled());
    sequencer->trigger();
    QPointer<ZebSequencerWidget> window = camera->findChild<ZebSequencerWidget*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), camera);
    QCOMPARE(window->windowTitle(), QStringLiteral("Sequencer (") + camera->windowTitle() + QLatin1Char(')'));
    // One window per camera window.
    sequencer->trigger();
    QCOMPARE(camera->findChildren<ZebSequencerWidget*>().size(), 1);
    // Closing it deletes it; the menu makes a new one.
    window->close();
    QTRY_VERIFY(window.isNull());
    sequencer->trigger();
    window = camera->findChild<ZebSequencerWidget*>();
    QVERIFY(window);
    // The camera window takes it along.
    QPointer<ZebCameraWindow> guard(camera);
    camera->close();
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(tst_ZebCameraWindowTools)
#include "tst_ZebCameraWindowTools.moc"
