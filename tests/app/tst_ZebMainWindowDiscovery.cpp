/*
 * Checks how the main window creates, shows and deletes its discovery window, using simulated
 * cameras. Qt Test runs the private slots in declaration order, and the first three tests share
 * one main window: the first builds it, the second reuses it and the third destroys it. The last
 * test builds a new window and plugs cameras in while it runs. SDK calls go to a log file named in
 * the environment, which the shutdown test reads to compare the order of events.
 */
#include "ZebApplicationSetup.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebSdkLibrary.h"
#include "ZebSettings.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

#include <memory>

// The discovery window as the main window creates, shows and deletes it.
class tst_ZebMainWindowDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void discoveryWindowFollowsTheFirstShow();
    void discoveryMenuShowsItAgain();
    void shutDownStopsDiscoveryBeforeTheSystemsClose();
    void camerasPluggedInLaterOpenInTheSameMainWindow();

private:
    QTemporaryDir m_tmp;
    QString m_callLog;
    // Left in place by the first test for the two after it, so those two cannot run on their own.
    std::unique_ptr<ZebMainWindow> m_window;
};

void tst_ZebMainWindowDiscovery::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
    m_callLog = m_tmp.filePath("calls.log");
    // The variable has to be set before a main window exists, so that the calls made during its
    // start are logged too.
    qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
    // Stored before the window is built, because the first test expects the type box to open on
    // this entry.
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("U3V"));
}

void tst_ZebMainWindowDiscovery::discoveryWindowFollowsTheFirstShow()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    ZebDiscoveryWidget* discovery = m_window->discoveryWidget();
    QVERIFY(discovery);
    QVERIFY(!discovery->isVisible());
    // Without a parent widget it is not deleted through the main window's widget tree; the
    // shutdown test checks that it goes away all the same.
    QVERIFY(!discovery->parentWidget());
    QCOMPARE(discovery->windowTitle(), QStringLiteral("Discovery"));
    QCOMPARE(discovery->windowModality(), Qt::ApplicationModal);

    QComboBox* types = discovery->findChild<QComboBox*>("cmbCameraType");
    QStringList texts;
    for (int i = 0; i < types->count(); ++i)
        texts << types->itemText(i);
    QCOMPARE(texts, (QStringList{ZebUtil::tlTypeDisplayName("CL"), ZebUtil::tlTypeDisplayName("GEV"),
                                 ZebUtil::tlTypeDisplayName("U3V")}));
    // The item data holds the short type key, while the item text is the display name compared
    // above.
    QCOMPARE(types->currentData().toString(), QStringLiteral("U3V"));

    QElapsedTimer timer;
    timer.start();
    m_window->show();
    // The time is taken as soon as show() returns, so the wait of at least 500 ms has to happen
    // inside the first show().
    QVERIFY(timer.elapsed() >= 500);
    QVERIFY(discovery->isVisible());
    // The window system may not have activated the window yet, so being the active modal widget is
    // accepted as well.
    QVERIFY(discovery->isActiveWindow() || QApplication::activeModalWidget() == discovery);
    QTRY_VERIFY(discovery->findChild<QWidget*>("treeViewDiscover")->isVisible());
    QVERIFY(m_window->cameraManagers().at(2)->isDiscovering());
    // The first show stored nothing new.
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedTLType").toString(), QStringLiteral("U3V"));
}

void tst_ZebMainWindowDiscovery::discoveryMenuShowsItAgain()
{
    ZebDiscoveryWidget* discovery = m_window->discoveryWidget();
    discovery->hide();
    QAction* action = nullptr;
    for (QAction* a : m_window->menuBar()->actions()) {
        if (a->text() == QStringLiteral("&Discovery"))
            action = a;
    }
    QVERIFY(action);
    m_window->hide();
    m_window->show(); // not the first show: the window stays hidden
    QVERIFY(!discovery->isVisible());
    action->trigger();
    QVERIFY(discovery->isVisible());
}

void tst_ZebMainWindowDiscovery::shutDownStopsDiscoveryBeforeTheSystemsClose()
{
    // QPointer turns null when its object is destroyed, which is how the deletion is detected
    // after the reset.
    QPointer<ZebDiscoveryWidget> discovery = m_window->discoveryWidget();
    // The order check below needs discovery to be still running when the window closes.
    QVERIFY(m_window->cameraManagers().at(1)->isDiscovering());
    m_window->close();
    m_window.reset();
    QVERIFY(discovery.isNull());
    const QStringList lines = zebReadLines(m_callLog);
    int lastExit = -1;
    int firstClose = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains("ZebDiscoveryThread::run Exit!"))
            lastExit = i;
        if (firstClose < 0 && lines.at(i).startsWith("ZKSystemClose"))
            firstClose = i;
    }
    QVERIFY(lastExit >= 0);
    // Without a logged close, firstClose stays -1 and this fails too.
    QVERIFY(firstClose > lastExit);
}

// Cameras plugged in one after another open from the one main window, also
// when the fully expanded list has grown past the view.
void tst_ZebMainWindowDiscovery::camerasPluggedInLaterOpenInTheSameMainWindow()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    QMdiArea* area = m_window->mdiArea();
    ZebSimControl sim;
    QVERIFY(sim.isValid());

    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=PLUGA;model=ZKG-PA;serial=PA1"), 0);
    QPointer<ZebCameraWindow> first = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-PA (Ready)"));
    QVERIFY(first);
    QVERIFY(first->windowTitle().startsWith(QStringLiteral("ZKG-PA - PA1")));
    QVERIFY(!m_window->discoveryWidget()->isVisible());
    first->close();
    // Closing may finish in the event loop, so the pointer and then the subwindow list are polled.
    QTRY_VERIFY(first.isNull());
    QTRY_COMPARE(area->subWindowList().size(), 0);

    // Plugged in after the first camera window closed.
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=PLUGB;model=ZKG-PB;serial=PB1"), 0);
    QPointer<ZebCameraWindow> second = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-PB (Ready)"));
    QVERIFY(second);
    QVERIFY(second->windowTitle().startsWith(QStringLiteral("ZKG-PB - PB1")));
    QCOMPARE(area->subWindowList().size(), 1);
    auto* tree = m_window->discoveryWidget()->findChild<QTreeView*>("treeViewDiscover");
    // A scroll range above zero proves that the list no longer fits the view, which is the
    // condition this test is about.
    QVERIFY(tree->verticalScrollBar()->maximum() > 0);

    // Another one while that window stays open: a window of its own, the active one.
    QPointer<ZebCameraWindow> third =
        zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-500C (Ready)"));
    QVERIFY(third);
    QVERIFY(third != second);
    QVERIFY(third->windowTitle().startsWith(QStringLiteral("ZKG-500C - ")));
    QCOMPARE(area->subWindowList().size(), 2);
    QVERIFY(second);

    // Picking an open camera again brings its window back instead of a new one.
    QCOMPARE(zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-PB (Already Opened!)")),
             second.data());
    QCOMPARE(area->subWindowList().size(), 2);
    m_window->close();
    m_window.reset();
}

QTEST_MAIN(tst_ZebMainWindowDiscovery)
#include "tst_ZebMainWindowDiscovery.moc"
