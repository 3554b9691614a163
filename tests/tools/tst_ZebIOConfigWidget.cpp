/*
 * Drives the I/O configuration window against a simulated camera and compares three views of the
 * same state: the table's cell widgets, the logged SDK calls and the values the simulator holds.
 * The simulator is loaded once for the run, while init() adds the three-line camera and cleanup()
 * closes the open one and resets the simulator. A test calls open() before window(), because the
 * window is built on the open camera's feature manager. Tests that check writes mark the call log,
 * act on a widget and then read the writes made since that mark.
 */
#include "ZebCenteredCheckBoxWidget.h"
#include "ZebComboBox.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebIOConfigItem.h"
#include "ZebIOConfigStatusWidget.h"
#include "ZebIOConfigWidget.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kThreeId = "IO3";
// The order of the lines gives the selector values: Input 1 is 0, Output 1 is 1 and Output 2 is 2.
// The tests use the same numbers as table rows.
const QByteArray kThreeLines = "id=IO3;model=ZKG-IO3;serial=S3;lines=Input 1, Output 1, Output 2";
const char* const kMonoId = "ZKG130M-21A0011";
} // namespace

// The I/O configuration window over the simulated camera.
class tst_ZebIOConfigWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void oneRowPerLineInSelectorOrder();
    void pinnedLevelsLightTheRows();
    void changesGoToTheCameraAtOnce();
    void wheelOverAnUnfocusedSourceBoxScrollsTheTable();
    void invalidationRefreshesTheSelectedLineOnly();
    void refusedWriteShowsTheCamerasState();
    void cameraWithoutLineStatus_data();
    void cameraWithoutLineStatus();

private:
    ZebCamera* open(const char* deviceId);
    std::unique_ptr<ZebIOConfigWidget> window();
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    // The call log names a feature by its handle, in lower-case hex without padding, so a handle
    // of 255 gives "feature=0xff". A camera has to be open, since the lookup goes through
    // remote().
    QString handleText(const char* name) const
    {
        return QStringLiteral("feature=0x") + QString::number(remote()->FindByName(name), 16);
    }
    // "name=value" of the feature writes since the mark.
    QStringList writesSinceMark() const;
    // Counts over the whole log and not from the mark, so callers compare two counts. The space
    // after the function name keeps out calls whose names merely begin with it, and the closing
    // "$" keeps handle 0x1 from matching 0x12.
    int readsOf(const char* name) const
    {
        return m_calls.lines().filter(QRegularExpression("^ZKFeatureGetValueInt64 .*" + handleText(name) + "$")).size();
    }

    // Members are destroyed in reverse order: the camera goes first, then the simulator, and the
    // log outlives both.
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
};

void tst_ZebIOConfigWidget::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebIOConfigWidget::init()
{
    QCOMPARE(m_sim->addCamera(kGevInterface, kThreeLines), 0);
}

void tst_ZebIOConfigWidget::cleanup()
{
    // The camera is closed before the reset, so that no handle into the simulator is still open
    // when its state is dropped.
    m_camera.close();
    m_sim->reset();
}

void tst_ZebIOConfigWidget::cleanupTestCase()
{
    m_sim.unload();
}

ZebCamera* tst_ZebIOConfigWidget::open(const char* deviceId)
{
    // The id has to match exactly. init() adds kThreeId but not kMonoId, so the simulator must
    // offer that camera itself. Without a match the callers' QVERIFY ends the test.
    return m_camera.open([deviceId](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, deviceId) == 0; },
                         ZK_ACCESS_CONTROL);
}

std::unique_ptr<ZebIOConfigWidget> tst_ZebIOConfigWidget::window()
{
    std::unique_ptr<ZebIOConfigWidget> w(new ZebIOConfigWidget(remote(), QStringLiteral("Cam")));
    // The unique_ptr owns the window. If closing also deleted it, the pointer would delete it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

QStringList tst_ZebIOConfigWidget::writesSinceMark() const
{
    return zebFeatureWrites(m_calls.sinceMark(), remote(), QStringList{"LineSelector", "LineInverter", "LineSource"});
}

void tst_ZebIOConfigWidget::oneRowPerLineInSelectorOrder()
{
    QVERIFY(open(kThreeId));
    // Marked before the window exists, because the selector writes checked below are made while it
    // is being built.
    m_calls.mark();
    auto w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("IO Config(Cam)"));
    auto* table = w->findChild<QTableWidget*>("tableWidget");
    QCOMPARE(table->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"Mode", "Line", "Inv", "Source", "Status"}));
    const QStringList names{"Input 1", "Output 1", "Output 2"};
    const QStringList modes{"Input", "Output", "Output"};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table->item(row, 1)->text(), names.at(row));
        QCOMPARE(table->item(row, 0)->text(), modes.at(row));
        // The mode is shown for information: a cell without ItemIsEnabled cannot be edited or
        // selected.
        QVERIFY(!(table->item(row, 0)->flags() & Qt::ItemIsEnabled));
        QCOMPARE(w->items().at(row)->lineIndex(), qint64(row));
    }
    // Four selector writes: three reach the camera, the fourth finds no entry 3.
    QCOMPARE(writesSinceMark().filter(QRegularExpression("^LineSelector=")),
             (QStringList{"LineSelector=0", "LineSelector=1", "LineSelector=2"}));
    // Building the window leaves the selector on the last line it visited; the earlier selection
    // is not restored.
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "LineSelector"), QByteArray("Output 2"));
    auto* input = qobject_cast<ZebComboBox*>(table->cellWidget(0, 3));
    QVERIFY(input);
    // An input line still has a box in the source column, but it is disabled and has no entries.
    QVERIFY(!input->isEnabled());
    QCOMPARE(input->count(), 0);
    auto* output = qobject_cast<ZebComboBox*>(table->cellWidget(1, 3));
    QCOMPARE(output->currentText(), QStringLiteral("Exposure Active"));
    QCOMPARE(output->count(), 10);
    // The window has not been shown in this test, so polling has to start with construction and
    // not with the first show.
    QVERIFY(w->isPolling());
}

void tst_ZebIOConfigWidget::pinnedLevelsLightTheRows()
{
    QVERIFY(open(kThreeId));
    // Bit n is the level of row n. 0b101 sets bits 0 and 2, which gives the expected lights true,
    // false, true.
    QCOMPARE(m_sim->setLineLevels(m_camera.camera()->remoteDeviceHandle(), 0b101), 0);
    auto w = window();
    const auto lights = [&w] {
        QList<bool> on;
        for (ZebIOConfigItem* item : w->items())
            on << item->statusWidget()->status();
        return on;
    };
    // The levels arrive by polling, so the check has to run the event loop and repeat until they
    // match or the time is up.
    QTRY_COMPARE(lights(), (QList<bool>{true, false, true}));
    QList<qint64> keys;
    // A QPixmap's cache key changes when the pixmap is replaced or altered, so equal keys later
    // show that the label kept its image.
    for (ZebIOConfigItem* item : w->items())
        keys << item->statusWidget()->label()->pixmap()->cacheKey();
    // Another poll of the same levels replaces no image.
    const int reads = readsOf("LineStatusAll");
    // Waits for at least two more reads: from 5 the count has to reach 7. One whole poll then lies
    // before the latest read, and its effect on the labels can be judged.
    QTRY_VERIFY(readsOf("LineStatusAll") > reads + 1);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(w->items().at(i)->statusWidget()->label()->pixmap()->cacheKey(), keys.at(i));
    // The opposite pattern turns each row over, so lights must go out as well as come on.
    QCOMPARE(m_sim->setLineLevels(m_camera.camera()->remoteDeviceHandle(), 0b010), 0);
    QTRY_COMPARE(lights(), (QList<bool>{false, true, false}));
}

void tst_ZebIOConfigWidget::changesGoToTheCameraAtOnce()
{
    QVERIFY(open(kThreeId));
    auto w = window();
    QSignalSpy invalidate(w.get(), &ZebIOConfigWidget::requestInvalidate);
    auto* table = w->findChild<QTableWidget*>("tableWidget");
    // Marked after the window is built, so that its own selector writes stay out of the
    // comparison.
    m_calls.mark();
    auto* inverter = qobject_cast<ZebCenteredCheckBoxWidget*>(table->cellWidget(2, 2));
    QTest::mouseClick(inverter->checkBox(), Qt::LeftButton);
    // The selector goes first because LineInverter applies to whichever line is selected. It
    // already stands on 2 after construction, yet the write is expected again: the window does not
    // rely on where the selector was left.
    QCOMPARE(writesSinceMark(), (QStringList{"LineSelector=2", "LineInverter=1"}));
    QCOMPARE(invalidate.size(), 1);
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "LineInverter"), QByteArray("1"));

    m_calls.mark();
    auto* source = qobject_cast<ZebComboBox*>(table->cellWidget(1, 3));
    // A change made by code reaches the camera just like one made by the user. The index is the
    // enum value written, so entry 3 becomes LineSource=3, which the camera reports as "PWM 2".
    source->setCurrentIndex(3);
    QCOMPARE(writesSinceMark(), (QStringList{"LineSelector=1", "LineSource=3"}));
    QCOMPARE(invalidate.size(), 2);
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "LineSource"), QByteArray("PWM 2"));
}

void tst_ZebIOConfigWidget::wheelOverAnUnfocusedSourceBoxScrollsTheTable()
{
    QVERIFY(open(kMonoId)); // eight lines
    auto w = window();
    w->resize(640, 200);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* table = w->findChild<QTableWidget*>("tableWidget");
    QScrollBar* bar = table->verticalScrollBar();
    // Guards the test itself: if all eight rows fitted into the window, the table could not scroll
    // and the later check would mean nothing.
    QVERIFY(bar->maximum() > 0);
    auto* source = qobject_cast<ZebComboBox*>(table->cellWidget(4, 3));
    // Row 0 at the top leaves room below, so that a wheel turn downwards can raise the scroll
    // bar's value.
    table->scrollToItem(table->item(0, 1));
    QVERIFY(!source->hasFocus());
    const int before = source->currentIndex();
    const int scrolled = bar->value();
    const QPoint at = source->rect().center();
    // An angle delta of -120 is one notch towards the user, which moves a table down and a combo
    // box to its next entry.
    QWheelEvent wheel(at, source->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(source, &wheel);
    QCOMPARE(source->currentIndex(), before);
    // Ignored, so that Qt hands a mouse wheel on to the parent: the table's viewport.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(source->parentWidget(), table->viewport());
    // The hand-on is played by hand: the same notch goes to the viewport, with the position mapped
    // into its coordinates.
    QWheelEvent onward(source->mapTo(table->viewport(), at), source->mapToGlobal(at), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &onward);
    QVERIFY(bar->value() > scrolled);
    // With the keyboard focus the box takes the wheel itself.
    source->setFocus();
    // Focus is granted once the window is active, which can take some turns of the event loop.
    QTRY_VERIFY(source->hasFocus());
    QWheelEvent focused(at, source->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(source, &focused);
    QVERIFY(source->currentIndex() != before);
}

void tst_ZebIOConfigWidget::invalidationRefreshesTheSelectedLineOnly()
{
    QVERIFY(open(kThreeId));
    auto w = window();
    const ZK_HANDLE camera = m_camera.camera()->remoteDeviceHandle();
    // The camera changes two lines; its selector ends on Output 1.
    QCOMPARE(m_sim->setValue(camera, "LineSelector", "Output 2"), 0);
    QCOMPARE(m_sim->setValue(camera, "LineSource", "Strobe 0"), 0);
    QCOMPARE(m_sim->setValue(camera, "LineSelector", "Output 1"), 0);
    QCOMPARE(m_sim->setValue(camera, "LineSource", "User Output 0"), 0);
    QCOMPARE(m_sim->setValue(camera, "LineInverter", "1"), 0);
    auto* table = w->findChild<QTableWidget*>("tableWidget");
    auto* output1 = qobject_cast<ZebComboBox*>(table->cellWidget(1, 3));
    auto* output2 = qobject_cast<ZebComboBox*>(table->cellWidget(2, 3));
    auto* inverter1 = qobject_cast<ZebCenteredCheckBoxWidget*>(table->cellWidget(1, 2));

    // LineMode is no line feature of this window.
    emit remote()->featureInvalidated(QStringLiteral("LineMode"));
    // The camera already holds "User Output 0" for this line, so the old text shows that the
    // signal caused no refresh.
    QCOMPARE(output1->currentText(), QStringLiteral("Exposure Active"));

    m_calls.mark();
    // The lower-case name must match too, so names are compared without regard to case. Naming one
    // feature refreshes the whole selected row: the inverter changes as well.
    emit remote()->featureInvalidated(QStringLiteral("linesource"));
    QCOMPARE(output1->currentText(), QStringLiteral("User Output 0"));
    QVERIFY(inverter1->isChecked());
    // Output 2 holds "Strobe 0" in the camera but keeps its old text, because reading it would
    // mean moving the selector.
    QCOMPARE(output2->currentText(), QStringLiteral("Off"));
    // Shown, not written back.
    QVERIFY(writesSinceMark().isEmpty());
}

void tst_ZebIOConfigWidget::refusedWriteShowsTheCamerasState()
{
    QVERIFY(open(kThreeId));
    auto w = window();
    auto* table = w->findChild<QTableWidget*>("tableWidget");
    // The selection still works here and just the inverter write fails, so the box can be set back
    // from the line's real value.
    QCOMPARE(m_sim->setFault("ZKFeatureSetValueBool", "LineInverter", -1005), 0);
    auto* inverter = qobject_cast<ZebCenteredCheckBoxWidget*>(table->cellWidget(1, 2));
    QTest::mouseClick(inverter->checkBox(), Qt::LeftButton);
    QVERIFY(!inverter->isChecked());
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "LineInverter"), QByteArray("0"));

    // A line that cannot be selected falls back on what the camera last showed.
    QCOMPARE(m_sim->setFault("ZKFeatureSetValueInt64Enum", "LineSelector", -1009), 0);
    auto* source = qobject_cast<ZebComboBox*>(table->cellWidget(2, 3));
    source->setCurrentIndex(4);
    // With the selector refused the row cannot be read anew, so the box returns from entry 4 to
    // the last text known for it.
    QCOMPARE(source->currentText(), QStringLiteral("Off"));
}

void tst_ZebIOConfigWidget::cameraWithoutLineStatus_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("code");
    QTest::newRow("no LineStatusAll") << QByteArray("ZKFeatureGetByName") << QByteArray("LineStatusAll") << 0;
    QTest::newRow("no LineSelector") << QByteArray("ZKFeatureGetByName") << QByteArray("LineSelector") << 0;
    // The first two rows make the lookup of a feature fail. This one lets both features be found
    // and refuses the selection itself.
    QTest::newRow("first selection refused") << QByteArray("ZKFeatureSetValueInt64Enum") << QByteArray("LineSelector")
                                             << -1005;
}

void tst_ZebIOConfigWidget::cameraWithoutLineStatus()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, key);
    QFETCH(int, code);
    QVERIFY(open(kThreeId));
    // The fault is set after the camera is open and before the window is built, so that it is
    // construction that meets it.
    QCOMPARE(m_sim->setFault(function.constData(), key, code), 0);
    auto w = window();
    QCOMPARE(w->findChild<QTableWidget*>("tableWidget")->rowCount(), 0);
    // A window without rows has no levels to show, so it must not start polling either.
    QVERIFY(!w->isPolling());
}

QTEST_MAIN(tst_ZebIOConfigWidget)
#include "tst_ZebIOConfigWidget.moc"
