/*
 * Drives the LUT editor through its child widgets and checks the outcome in the table model, the
 * plotted view and the simulated camera. init() loads the simulator, then a test opens a camera
 * with open() and builds the editor with window(), which reads the camera's table while it is
 * constructed. Camera traffic is checked through a call log: a test sets a mark, clicks, and
 * decodes the logged writes with intWritesSinceMark(). File dialogs take their answers from a list
 * of paths filled before the click. cleanup() closes the camera while the simulator is still
 * loaded.
 */
#include "DialogAnswers.h"
#include "ZebFeatureManager.h"
#include "ZebLUTModel.h"
#include "ZebLUTView.h"
#include "ZebLUTWidget.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebStaticTexts.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kMonoId = "ZKG130M-21A0011";
const char* const kNoLutId = "ZKC400M-23D0003";
const char* const kStepId = "LUTSTEP2";
// The id here must equal kStepId, because open() finds the camera by that id. The index increment
// of 2 halves the number of rows the editor shows.
const QByteArray kStepCamera = "id=LUTSTEP2;model=ZKG-LUT;serial=L2;features=lut;lutIndexIncrement=2";
} // namespace

// The LUT editor over the simulated camera: reading the table, Apply,
// LUTEnable, gamma, invert, reset, export and import.
class tst_ZebLUTWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensWithTheCamerasTableAndNotificationsOffWhileReading();
    void applyWritesIndexThenValueForEveryRow();
    void failedPositionKeepsItsRowAsZero();
    void steppedIndexGivesHalfTheRowsAndApplyAddressesTheSteps();
    void cameraWithoutLutIndexOpensEmptyAndStaysSilent();
    void enableWritesOnlyWhenClicked();
    void exportStoresTheFolderAndImportChangesOnlyItsRows();
    // Qt Test pairs this with importRefuses() by the _data suffix and runs that test once per row,
    // with init() and cleanup() around each run.
    void importRefuses_data();
    void importRefuses();
    void failedExportIsReported();
    void gammaInKneeModeSwitchesToManualFirst();
    void resetAppliesGammaOneOnce();
    void focusOnTheGammaBoxAppliesItsValue();
    void selectorIsDisabledWhileParametersAreLocked();
    void screenshots();

private:
    // Returns false when no camera with this id could be opened.
    bool open(const char* deviceId);
    std::unique_ptr<ZebLUTWidget> window();
    // Dereferences the open camera, so it may be called only after open() has succeeded.
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    ZK_HANDLE remoteHandle() const { return remote()->handle(); }
    // The camera's table at position p, read through the SDK.
    qint64 cameraValue(qint64 p);
    // Covers LUTIndex and LUTValue by name; a write to another feature appears under its raw
    // handle text.
    QList<QPair<QString, qint64>> intWritesSinceMark() const;
    QString writeFile(const QString& name, const QByteArray& content);
    template <class T>
    T* child(QWidget* w, const char* name) const
    {
        // findChild() searches the whole widget tree and gives null unless both type and object
        // name match. The tests dereference the result directly, so the object names used here
        // must stay in step with the form.
        return w->findChild<T*>(QLatin1String(name));
    }
    ZebLUTView* view(QWidget* w) const { return child<ZebLUTView>(w, "LUTView"); }

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    // One folder serves all tests of the run, so files written by one test are still there for the
    // next.
    QTemporaryDir m_tmp;
    DialogAnswers m_dialogs;
};

void tst_ZebLUTWidget::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_tmp.isValid());
}

// Every test gets the described cameras afresh: their tables are written by some tests.
void tst_ZebLUTWidget::init()
{
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
    // A fresh object drops queued paths and recorded captions, filters and folders. Tests read
    // those records by position, so leftovers would shift the numbering.
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    // Clears the remembered folder, so a value stored by an earlier test cannot satisfy a later
    // comparison.
    ZebSettings::instance().setValue("Directory", "LutSettingsFileDir", QString());
}

void tst_ZebLUTWidget::cleanup()
{
    // The order matters: the camera is closed while the simulator behind it is still loaded, then
    // the simulator is reset and unloaded. Editor windows are locals of the tests and are gone by
    // now.
    m_camera.close();
    m_sim->reset();
    m_sim.unload();
    DialogAnswers::uninstall();
}

void tst_ZebLUTWidget::cleanupTestCase()
{
}

bool tst_ZebLUTWidget::open(const char* deviceId)
{
    // Control access is requested because the tests write features such as LUTIndex and LUTEnable.
    return m_camera.open([deviceId](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, deviceId) == 0; },
                         ZK_ACCESS_CONTROL)
        != nullptr;
}

std::unique_ptr<ZebLUTWidget> tst_ZebLUTWidget::window()
{
    std::unique_ptr<ZebLUTWidget> w(new ZebLUTWidget(remote(), QStringLiteral("Cam")));
    // The unique_ptr owns the window. With delete-on-close left on, closing it would delete it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

qint64 tst_ZebLUTWidget::cameraValue(qint64 p)
{
    QVariant v;
    // The index must be written first, since LUTValue refers to the position LUTIndex selects.
    // This moves the camera's index and is itself a logged write, so tests collect their writes
    // before calling it. A failure gives -1, which cannot be confused with a table value of 0 to
    // 4095.
    if (!remote()->SetValue(QStringLiteral("LUTIndex"), QVariant(int(p))) || !remote()->GetValue(QStringLiteral("LUTValue"), v))
        return -1;
    return v.toLongLong();
}

// (feature name, value) of every integer write since the mark, in call order.
QList<QPair<QString, qint64>> tst_ZebLUTWidget::intWritesSinceMark() const
{
    // The log identifies features by handle, so the map is keyed by that text: a handle of 0x1a
    // gives the key "feature=0x1a".
    QMap<QString, QString> names;
    for (const char* name : {"LUTIndex", "LUTValue"})
        names.insert(QStringLiteral("feature=0x") + QString::number(remote()->FindByName(name), 16), name);
    QList<QPair<QString, qint64>> writes;
    for (const QString& line : m_calls.sinceMark()) {
        if (!line.startsWith(QLatin1String("ZKFeatureSetValueInt64")))
            continue;
        // Takes everything from the last "feature=" to the end of the line, so the lookup works
        // only if the handle is the last item logged.
        const QString feature = line.mid(line.lastIndexOf(QLatin1String("feature=")));
        const int value = line.indexOf(QLatin1String("value="));
        // Skips the six characters of "value=" and reads up to the next space, so "value=4095
        // feature=0x1a" yields 4095. A handle not in the map stands for itself, which makes an
        // unexpected write visible in a failed comparison.
        writes << qMakePair(names.value(feature, feature), line.mid(value + 6).section(QLatin1Char(' '), 0, 0).toLongLong());
    }
    return writes;
}

QString tst_ZebLUTWidget::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_tmp.filePath(name);
    QFile file(path);
    // Truncating lets a name be reused, as importRefuses() does with each of its rows. The empty
    // return tells the caller that nothing was written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    // The file is closed and flushed when it goes out of scope here, so the importer finds the
    // full content.
    return path;
}

void tst_ZebLUTWidget::opensWithTheCamerasTableAndNotificationsOffWhileReading()
{
    // Callbacks on the calling thread: an invalidation during the read would reach the spy at once.
    m_sim.unload();
    // init() has already loaded the simulator, hence the unload above and the second load with
    // this variable set.
    const ZebScopedEnv callbacks("ZKSIM_CALLBACK_THREAD", "calling");
    QVERIFY(m_sim.load());
    QVERIFY(open(kMonoId));
    QVERIFY(remote()->RegisterInvalidateCB(QStringLiteral("LUTValue")));
    remote()->setFlag(1);
    QSignalSpy invalidated(remote(), &ZebFeatureManager::featureInvalidated);
    auto w = window();
    // Building the window writes LUTIndex for each row, yet no invalidation may get through, and
    // the flag must be back at 1 when the constructor returns.
    QCOMPARE(invalidated.count(), 0);
    QCOMPARE(remote()->flag(), 1);
    // The counter-check: one index write now does raise an invalidation of LUTValue, so the zero
    // above does not come from a callback that never fires.
    QVERIFY(remote()->SetValue(QStringLiteral("LUTIndex"), QVariant(3)));
    QCOMPARE(invalidated.count(), 1); // on again afterwards
    QVERIFY(remote()->UnregisterInvalidateCB(QStringLiteral("LUTValue")));

    QCOMPARE(w->windowTitle(), QStringLiteral("LUT Editor(Cam)"));
    QVERIFY(w->isWindow());
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose) == false); // the fixture turned it off
    auto* selector = child<QComboBox>(w.get(), "cmbLUTSelector");
    QCOMPARE(selector->count(), 1);
    QCOMPARE(selector->currentText(), QStringLiteral("Luminance"));
    QVERIFY(selector->isEnabled());
    QVERIFY(!child<QCheckBox>(w.get(), "chkEnable")->isChecked());
    ZebLUTModel* model = w->model();
    QVERIFY(model);
    // The tab widget is the model's parent, so the model is destroyed along with the window and
    // must not be deleted by a test.
    QCOMPARE(model->parent(), child<QWidget>(w.get(), "tabLUTGraphWidget"));
    QCOMPARE(model->rowCount(), 4096);
    QCOMPARE(model->headerData(0, Qt::Vertical, ZebLUTModel::MaxValueRole).toDouble(), 4095.0);
    // The camera starts with a linear table, each position holding its own number. Later tests
    // rely on this.
    for (int r : {0, 1, 7, 2048, 4095})
        QCOMPARE(model->index(r).data().toDouble(), double(r));
    QCOMPARE(view(w.get())->mode(), 0);
    QVERIFY(child<QRadioButton>(w.get(), "rbManual")->isChecked());
    QCOMPARE(child<QLabel>(w.get(), "lblControlHint")->text(), ZebStaticTexts::lutHelpDrawing);
}

void tst_ZebLUTWidget::applyWritesIndexThenValueForEveryRow()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    child<QDoubleSpinBox>(w.get(), "spinGamma")->setValue(2.0);
    // Gamma 2.0 gives row² / 4095, so row 2048 becomes 4194304 / 4095, about 1024.25. The model
    // keeps the fraction; the camera gets 1024, as checked at the end.
    const double row2048 = w->model()->index(2048).data().toDouble();
    QVERIFY(qAbs(row2048 - 2048.0 * 2048 / 4095) < 1e-9);
    // Marked after the window is built, because reading the table writes LUTIndex as well.
    m_calls.mark();
    QTest::mouseClick(child<QPushButton>(w.get(), "btnSaveLUTSettings"), Qt::LeftButton);
    const auto writes = intWritesSinceMark();
    // Two writes per row, 8192 in all. Even entries are the index and odd entries the value, which
    // is what the loop below relies on.
    QCOMPARE(writes.size(), 2 * 4096);
    for (int i = 0; i < 4096; ++i) {
        QCOMPARE(writes.at(2 * i).first, QStringLiteral("LUTIndex"));
        QCOMPARE(writes.at(2 * i).second, qint64(i));
        QCOMPARE(writes.at(2 * i + 1).first, QStringLiteral("LUTValue"));
    }
    QCOMPARE(remote()->flag(), 1);
    // The camera reads back the rounded table.
    for (int p : {0, 1, 100, 2048, 3000, 4095})
        QCOMPARE(cameraValue(p), qint64(std::round(w->model()->index(p).data().toDouble())));
    QCOMPARE(cameraValue(2048), qint64(1024));
}

void tst_ZebLUTWidget::failedPositionKeepsItsRowAsZero()
{
    QVERIFY(open(kMonoId));
    // Must be set before window(), which does the reading. Seven index writes pass, for rows 0 to
    // 6, and the eighth fails once, so row 7 is the one affected.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureSetValueInt64", "LUTIndex", -1009, 7, 1), 0);
    auto w = window();
    QCOMPARE(w->model()->rowCount(), 4096);
    QCOMPARE(w->model()->index(6).data().toDouble(), 6.0);
    QCOMPARE(w->model()->index(7).data().toDouble(), 0.0);
    // The failed row is kept as 0 and not skipped, otherwise the value 8 would move up to row 7
    // and the later rows would no longer match their positions.
    QCOMPARE(w->model()->index(8).data().toDouble(), 8.0);
    QCOMPARE(remote()->flag(), 1);
}

void tst_ZebLUTWidget::steppedIndexGivesHalfTheRowsAndApplyAddressesTheSteps()
{
    // The camera has to be added before open() can find it.
    QCOMPARE(m_sim->addCamera(kGevInterface, kStepCamera), 0);
    QVERIFY(open(kStepId));
    auto w = window();
    // 4096 positions in steps of 2 give 2048 rows. Row r stands for position 2r, so the last row,
    // 2047, holds 4094.
    QCOMPARE(w->model()->rowCount(), 2048);
    QCOMPARE(w->model()->index(1).data().toDouble(), 2.0);
    QCOMPARE(w->model()->index(2047).data().toDouble(), 4094.0);
    QTest::mouseClick(child<QPushButton>(w.get(), "btnInvert"), Qt::LeftButton);
    m_calls.mark();
    QTest::mouseClick(child<QPushButton>(w.get(), "btnSaveLUTSettings"), Qt::LeftButton);
    const auto writes = intWritesSinceMark();
    QCOMPARE(writes.size(), 2 * 2048);
    // Apply must send the camera position and not the row number. Row 1000 goes to index 2000 with
    // the inverted value 4095 - 2000 = 2095.
    for (int i : {0, 1, 2, 1000, 2047}) {
        QCOMPARE(writes.at(2 * i), qMakePair(QStringLiteral("LUTIndex"), qint64(2 * i)));
        QCOMPARE(writes.at(2 * i + 1), qMakePair(QStringLiteral("LUTValue"), qint64(4095 - 2 * i)));
    }
    // The argument is a camera position: position 2 is row 1, inverted to 4095 - 2 = 4093.
    QCOMPARE(cameraValue(2), qint64(4093));
}

void tst_ZebLUTWidget::cameraWithoutLutIndexOpensEmptyAndStaysSilent()
{
    QVERIFY(open(kNoLutId));
    auto w = window();
    // Without LUTIndex there is no model at all, so each handler triggered below has to cope with
    // a null model.
    QVERIFY(!w->model());
    QCOMPARE(view(w.get())->curveGraph()->dataCount(), 0);
    QCOMPARE(child<QComboBox>(w.get(), "cmbLUTSelector")->count(), 0);
    QVERIFY(child<QLabel>(w.get(), "lblControlHint")->text().isEmpty());
    ZebMessageBoxCatcher boxes;
    m_calls.mark();
    for (const char* button : {"btnSaveLUTSettings", "btnInvert", "btnReset"})
        QTest::mouseClick(child<QPushButton>(w.get(), button), Qt::LeftButton);
    child<QDoubleSpinBox>(w.get(), "spinGamma")->setValue(0.5);
    // Export after choosing a file, and import of a readable file: no message, no file.
    const QString exported = m_tmp.filePath("none.xml");
    // A path is supplied so that the silence comes from the absent model and not from a cancelled
    // dialog.
    m_dialogs.paths << exported;
    QTest::mouseClick(child<QPushButton>(w.get(), "btnExport"), Qt::LeftButton);
    QVERIFY(!QFile::exists(exported));
    m_dialogs.paths << writeFile("readable.xml", "<LUTSetting><LUTSelector name=\"L\" enable=\"1\"/></LUTSetting>");
    QTest::mouseClick(child<QPushButton>(w.get(), "btnImport"), Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(view(w.get())->curveGraph()->dataCount(), 0);
    QVERIFY(intWritesSinceMark().isEmpty());
}

void tst_ZebLUTWidget::enableWritesOnlyWhenClicked()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* enable = child<QCheckBox>(w.get(), "chkEnable");
    // setChecked() emits toggled() but not clicked(), so the camera keeps its 0. Only a real click
    // may write LUTEnable.
    enable->setChecked(true); // as an import does
    QCOMPARE(m_sim->value(remoteHandle(), "LUTEnable"), QByteArray("0"));
    // Back to unchecked, so that the click below switches the box on.
    enable->setChecked(false);
    QTest::mouseClick(enable, Qt::LeftButton);
    QVERIFY(enable->isChecked());
    QCOMPARE(m_sim->value(remoteHandle(), "LUTEnable"), QByteArray("1"));
    QTest::mouseClick(enable, Qt::LeftButton);
    QCOMPARE(m_sim->value(remoteHandle(), "LUTEnable"), QByteArray("0"));
    // A camera whose LUT is on opens with the box checked.
    QVERIFY(remote()->SetValue(QStringLiteral("LUTEnable"), QVariant(true)));
    auto again = window();
    QVERIFY(child<QCheckBox>(again.get(), "chkEnable")->isChecked());
}

void tst_ZebLUTWidget::exportStoresTheFolderAndImportChangesOnlyItsRows()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    QDir folder(m_tmp.filePath("luts"));
    QVERIFY(QDir().mkpath(folder.path()));
    // A fractional value, to show that export rounds: 12.5 is read back from the file as 13.
    w->model()->setData(w->model()->index(5), 12.5);
    ZebMessageBoxCatcher boxes;
    // The name has no suffix; the file is expected as table.xml further down.
    m_dialogs.paths << folder.filePath("table");
    QTest::mouseClick(child<QPushButton>(w.get(), "btnExport"), Qt::LeftButton);
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Export Settings"));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("xml (*.xml *.XML)"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(boxes.last().title, QStringLiteral("Export Settings"));
    QCOMPARE(boxes.last().text, QStringLiteral("Export Successful!"));
    QCOMPARE(ZebSettings::instance().value("Directory", "LutSettingsFileDir").toString(), folder.absolutePath());
    QDomDocument doc;
    QList<ZebLUTSelectorSetting> tables;
    QVERIFY(ZebLUTWidget::_readSettingsFile(doc, folder.filePath("table.xml"), tables));
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.at(0).name, QStringLiteral("Luminance"));
    QCOMPARE(tables.at(0).values.size(), 4096);
    QCOMPARE(tables.at(0).values.at(5), 13.0);

    // Import of ten values: rows 0 … 9 change, the box follows, the camera does not.
    QByteArray ten = "<LUTSetting><LUTSelector name=\"Red\" enable=\"1\">";
    for (int i = 0; i < 10; ++i)
        ten += "<LUTData index=\"" + QByteArray::number(i) + "\" value=\"" + QByteArray::number(1000 + i) + "\"/>";
    ten += "</LUTSelector></LUTSetting>";
    // The imported table is called Red while the window shows Luminance. Its values are still
    // taken over, and the selector keeps its entry.
    m_dialogs.paths << writeFile("ten.xml", ten);
    // Created after the setData() call above, so it counts only the change made by the import.
    QSignalSpy changed(w->model(), &QAbstractItemModel::dataChanged);
    QTest::mouseClick(child<QPushButton>(w.get(), "btnImport"), Qt::LeftButton);
    QCOMPARE(m_dialogs.captions.value(1), QStringLiteral("Import Settings"));
    // The second dialog opens in the folder the export stored.
    QCOMPARE(m_dialogs.folders.value(1), folder.absolutePath());
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Import Settings"));
    QCOMPARE(boxes.last().text, QStringLiteral("Import Successful!"));
    for (int r = 0; r < 10; ++r)
        QCOMPARE(w->model()->index(r).data().toDouble(), 1000.0 + r);
    QCOMPARE(w->model()->index(10).data().toDouble(), 10.0);
    // The ten rows are announced by a single dataChanged. Its second argument is the bottom right
    // index, hence row 9.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 9);
    QCOMPARE(view(w.get())->curveGraph()->data()->at(9)->value, 1009.0);
    QVERIFY(child<QCheckBox>(w.get(), "chkEnable")->isChecked());
    QCOMPARE(child<QComboBox>(w.get(), "cmbLUTSelector")->currentText(), QStringLiteral("Luminance"));
    // Import sets the box from the file's enable="1" but leaves the camera alone: LUTEnable is
    // still 0, and position 0 still holds 0 although row 0 now shows 1000.
    QCOMPARE(m_sim->value(remoteHandle(), "LUTEnable"), QByteArray("0"));
    QCOMPARE(cameraValue(0), qint64(0));
}

void tst_ZebLUTWidget::importRefuses_data()
{
    QTest::addColumn<QByteArray>("content");
    // The root has one letter too many while the table inside is named as expected, so the root
    // alone causes the refusal.
    QTest::newRow("wrong root") << QByteArray("<LUTSettings><LUTSelector name=\"L\"/></LUTSettings>");
    QTest::newRow("not XML") << QByteArray("LUTSetting 1 2 3");
    // The root is right here, but it holds no LUTSelector element.
    QTest::newRow("no table") << QByteArray("<LUTSetting><Other/></LUTSetting>");
}

void tst_ZebLUTWidget::importRefuses()
{
    QFETCH(QByteArray, content);
    QVERIFY(open(kMonoId));
    auto w = window();
    ZebMessageBoxCatcher boxes;
    m_dialogs.paths << writeFile("bad.xml", content);
    QTest::mouseClick(child<QPushButton>(w.get(), "btnImport"), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().title, QStringLiteral("Import Settings"));
    QCOMPARE(boxes.last().text, QStringLiteral("Import Failed!"));
    // A refused import leaves the table as read from the camera.
    QCOMPARE(w->model()->index(3).data().toDouble(), 3.0);
    // A cancelled dialog does nothing.
    QTest::mouseClick(child<QPushButton>(w.get(), "btnImport"), Qt::LeftButton);
    // The single queued path was used up by the first click, so the second dialog returned no file
    // and no further box appeared.
    QCOMPARE(boxes.count(), 1);
}

void tst_ZebLUTWidget::failedExportIsReported()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    const QString blocked = m_tmp.filePath("sub/blocked.xml");
    // A directory cannot be opened for writing as a file, so the export fails whatever rights the
    // user running the test has.
    QVERIFY(QDir().mkpath(blocked)); // a folder where the file should go
    ZebMessageBoxCatcher boxes;
    m_dialogs.paths << blocked;
    QTest::mouseClick(child<QPushButton>(w.get(), "btnExport"), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().text, QStringLiteral("Export Failed!"));
    QVERIFY(QFileInfo(blocked).isDir());
    // The folder is stored after a failure too.
    QCOMPARE(ZebSettings::instance().value("Directory", "LutSettingsFileDir").toString(),
             QFileInfo(blocked).absolutePath());
}

void tst_ZebLUTWidget::gammaInKneeModeSwitchesToManualFirst()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* knee = child<QRadioButton>(w.get(), "rbKnee");
    auto* hint = child<QLabel>(w.get(), "lblControlHint");
    // Checking the button from code is enough to switch the view's mode, so that handler does not
    // depend on a mouse click.
    knee->setChecked(true);
    QCOMPARE(view(w.get())->mode(), 1);
    QCOMPARE(hint->text(), ZebStaticTexts::lutHelpPointEditing);
    // Invert in knee mode switches first too.
    child<QDoubleSpinBox>(w.get(), "spinGamma")->setValue(2.0);
    QVERIFY(child<QRadioButton>(w.get(), "rbManual")->isChecked());
    QCOMPARE(view(w.get())->mode(), 0);
    QCOMPARE(hint->text(), ZebStaticTexts::lutHelpDrawing);
    QVERIFY(qAbs(w->model()->index(2048).data().toDouble() - 2048.0 * 2048 / 4095) < 1e-9);

    // Back to knee mode, since the gamma change has just left it. Inverting turns row 0 from 0
    // into 4095.
    knee->setChecked(true);
    QTest::mouseClick(child<QPushButton>(w.get(), "btnInvert"), Qt::LeftButton);
    QCOMPARE(view(w.get())->mode(), 0);
    QCOMPARE(w->model()->index(0).data().toDouble(), 4095.0);
}

void tst_ZebLUTWidget::resetAppliesGammaOneOnce()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* spin = child<QDoubleSpinBox>(w.get(), "spinGamma");
    spin->setValue(0.5);
    // Gamma 0.5 lifts the curve: row 100 becomes the square root of 100 * 4095, about 640.
    QVERIFY(w->model()->index(100).data().toDouble() > 100.0);
    QSignalSpy changed(w->model(), &QAbstractItemModel::dataChanged);
    QTest::mouseClick(child<QPushButton>(w.get(), "btnReset"), Qt::LeftButton);
    QCOMPARE(spin->value(), 1.0);
    // Setting the box to 1.0 already applies the gamma through its change signal. A second
    // dataChanged would mean that reset applied it once more.
    QCOMPARE(changed.count(), 1);
    // The linear table returns because gamma is computed from the row position. Applied on top of
    // the present values, 1.0 would leave row 100 at about 640.
    for (int r : {0, 100, 4095})
        QCOMPARE(w->model()->index(r).data().toDouble(), double(r));
}

void tst_ZebLUTWidget::focusOnTheGammaBoxAppliesItsValue()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* spin = child<QDoubleSpinBox>(w.get(), "spinGamma");
    {
        // With signals blocked the box shows 2.0 while the model stays linear, so any later change
        // must come from the focus event.
        const QSignalBlocker blocker(spin);
        spin->setValue(2.0);
    }
    child<QRadioButton>(w.get(), "rbKnee")->setChecked(true);
    QCOMPARE(w->model()->index(2048).data().toDouble(), 2048.0);
    // The window is never shown in this test, so the event is sent straight to the box instead of
    // relying on setFocus(). sendEvent() returns after it has been handled.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(spin, &focusIn);
    QVERIFY(child<QRadioButton>(w.get(), "rbManual")->isChecked());
    QVERIFY(qAbs(w->model()->index(2048).data().toDouble() - 2048.0 * 2048 / 4095) < 1e-9);
}

void tst_ZebLUTWidget::selectorIsDisabledWhileParametersAreLocked()
{
    QVERIFY(open(kMonoId));
    // Set before the window is built, as the selector's state is checked right after opening. The
    // selector must still show its entry while disabled.
    QCOMPARE(m_sim->setValue(remoteHandle(), "TLParamsLocked", "1"), 0);
    auto locked = window();
    QVERIFY(!child<QComboBox>(locked.get(), "cmbLUTSelector")->isEnabled());
    QCOMPARE(child<QComboBox>(locked.get(), "cmbLUTSelector")->currentText(), QStringLiteral("Luminance"));
    QCOMPARE(m_sim->setValue(remoteHandle(), "TLParamsLocked", "0"), 0);
    // A new window is opened for the unlocked state; the first one is not expected to follow the
    // change.
    auto unlocked = window();
    QVERIFY(child<QComboBox>(unlocked.get(), "cmbLUTSelector")->isEnabled());
}

void tst_ZebLUTWidget::screenshots()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    child<QDoubleSpinBox>(w.get(), "spinGamma")->setValue(0.5);
    // Redraws the plot at once, so that the grabbed picture contains the new curve.
    view(w.get())->plot()->replot();
    zebSaveShot(w->grab(), "lut.png");

    child<QRadioButton>(w.get(), "rbKnee")->setChecked(true);
    ZebLUTView* v = view(w.get());
    ZebMessageBoxCatcher boxes;
    // The handler has to be in place before the action runs, because the dialog is answered from
    // within that call.
    boxes.handleDialog([](QDialog* dialog) {
        dialog->findChild<QSpinBox*>("spinX")->setValue(1200);
        dialog->findChild<QSpinBox*>("spinY")->setValue(3000);
        dialog->accept();
    });
    // Calls the slot by name through the meta-object, so renaming it breaks this test at run time
    // and not at compile time. View and test share a thread, so the call is direct and the point
    // exists on return.
    QVERIFY(QMetaObject::invokeMethod(v, "_onActionAddPoint"));
    QCOMPARE(v->kneeGraph()->dataCount(), 3);
    // The curve must pass exactly through the added point, so row 1200 takes the value 3000.
    QCOMPARE(w->model()->index(1200).data().toDouble(), 3000.0);
    v->plot()->replot();
    zebSaveShot(w->grab(), "lut_knee.png");
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_ZebLUTWidget)
#include "tst_ZebLUTWidget.moc"
