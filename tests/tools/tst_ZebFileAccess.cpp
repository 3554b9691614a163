/*
 * Tests the file access window and its transfers against a simulated camera whose file store is
 * described by a text string. A test opens the camera, builds the window, queues answers for the
 * file dialogs and message boxes, and then triggers a button's slot. Uploads, downloads and
 * firmware updates run on a worker thread, so the test waits until isTaskRunning() turns false
 * before it looks at files; questions and deletions are finished when the slot returns. Results
 * are read from three places: the local temporary folder, the simulator's SDK call log and the
 * window's widgets. Answers and faults have to be set up before the click that meets them.
 */
#include "DialogAnswers.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebFileAccess.h"
#include "ZebFileTask.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>

namespace {
const char* const kGevInterface = "ZK_GEV_IF_0";
// Ties three things together: the camera is added under this id, open() picks it out by the id,
// and the window shows it in its title.
const char* const kCameraId = "FA1";

// The content our SDK gives a described file: its name repeated up to its size.
QByteArray cameraBytes(const QString& name, int size)
{
    // cameraBytes("a.txt", 12) gives "a.txta.txta.", so the content of one file can't pass for
    // that of another. Size 0 gives an empty array. The name must not be empty when the size is
    // above 0, or the loop would never end.
    const QByteArray unit = name.toUtf8();
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += unit;
    bytes.truncate(size);
    return bytes;
}
} // namespace

// The file access window over a simulated camera with a file store.
class tst_ZebFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void fileSizeText_data();
    void fileSizeText();
    void localPathForKeepsNamesInsideTheFolder_data();
    void localPathForKeepsNamesInsideTheFolder();
    void viewModes_data();
    void viewModes();
    void selectorSwitchesModesAndRereadsTheList();
    void downloadAsksAboutClashes_data();
    void downloadAsksAboutClashes();
    void progressSlotShowsPercentPerFile();
    void progressComesFromTheTransferThreadToTheGuiThread();
    void uploadStopsAtTheFirstRefusal();
    void singleFileEntryDownloadsAndUploadsItsFile();
    void firmwareUpgrade_data();
    void firmwareUpgrade();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void unsafeCameraNamesWriteNothingOutsideTheFolder_data();
    void unsafeCameraNamesWriteNothingOutsideTheFolder();
    void failedNameReadLeavesTheRowOut();
    void downloadReplacesALinkNotWhatItPointsTo();
    void closingDuringADownloadWaitsForTheFileInProgress();
    void contextMenuSavesOneFileAs();
    void cameraWithoutFileSelectorKeepsTheBareForm();
    void bareFormButtonsStartNothing();
    void screenshot();

private:
    ZebCamera* open(const QByteArray& extra = QByteArray());
    std::unique_ptr<ZebFileAccess> window();
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    ZebFeatureManager* device() const { return m_camera.camera()->deviceFeatureManager(); }
    // Finds a widget by type and object name. The result is null if either does not match, so
    // renaming a widget in the form breaks the tests here.
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QTreeWidget* list(QWidget* w) { return child<QTreeWidget>(w, "treeWidget"); }
    static QStringList names(QWidget* w);
    static QStringList footer(QWidget* w);
    // Replaces the current selection with the given rows; each name has to match exactly one row.
    static void select(QWidget* w, const QStringList& names);
    // The camera's file, read through our SDK's save call.
    QByteArray cameraFile(const QString& name);
    quint64 freeSize();
    // Shows the window; the catcher must not take the modal window itself for a box.
    static void show(ZebFileAccess* w, ZebMessageBoxCatcher& boxes);

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    // Owns the opened camera. The device and remote feature managers handed to the window come
    // from it, so a window has to be gone before cleanup() closes the camera.
    ZebTestCamera m_camera;
    // Scripted answers for the file dialogs and a record of how they were opened. A test queues
    // paths before the click and reads captions, folders and filters after it.
    DialogAnswers m_dialogs;
    // A new folder for each test function and data row, so that files of an earlier run can't pass
    // for results.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ZebFileAccess::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebFileAccess::init()
{
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Gives the window a known start folder. Tests compare it with the folder a dialog opens in,
    // and with what the window stores after a transfer.
    ZebSettings::instance().setValue("Directory", "fileAccessFileDir", m_dir->path());
}

void tst_ZebFileAccess::cleanup()
{
    DialogAnswers::uninstall();
    // The camera is closed before the simulator is reset, so that it is still known to the
    // simulator while its handles are released.
    m_camera.close();
    m_sim->reset();
    // A wait cursor left behind by a transfer would carry over into the following tests, so it is
    // caught here after each one.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_ZebFileAccess::cleanupTestCase()
{
    m_sim.unload();
}

// Adds the camera to the simulator and opens it. The extra pairs go to the end: "files=a.txt:100"
// gives "id=FA1;...;features=fileAccess;files=a.txt:100". Returns null if the simulator refuses
// the camera, which is why the callers wrap the call in QVERIFY.
ZebCamera* tst_ZebFileAccess::open(const QByteArray& extra)
{
    QByteArray pairs = QByteArray("id=") + kCameraId + ";model=ZKG-FA;serial=SFA1;features=fileAccess";
    if (!extra.isEmpty())
        pairs += ';' + extra;
    if (m_sim->addCamera(kGevInterface, pairs) != 0)
        return nullptr;
    // The camera is chosen by id and not by position, so other cameras in the simulator do not
    // matter.
    return m_camera.open([](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, kCameraId) == 0; },
                         ZK_ACCESS_CONTROL);
}

std::unique_ptr<ZebFileAccess> tst_ZebFileAccess::window()
{
    std::unique_ptr<ZebFileAccess> w(new ZebFileAccess(device(), remote(), QString::fromLatin1(kCameraId)));
    // The unique_ptr owns the window. If closing also deleted it, the pointer would delete it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Names in row order, so comparing with a list also checks the order in which the camera's files
// were read.
QStringList tst_ZebFileAccess::names(QWidget* w)
{
    QStringList out;
    for (int i = 0; i < list(w)->topLevelItemCount(); ++i)
        out << list(w)->topLevelItem(i)->text(0);
    return out;
}

QStringList tst_ZebFileAccess::footer(QWidget* w)
{
    // The line below the list is the header of a second tree widget: column 0 holds the number of
    // elements, column 1 the free size.
    QTreeWidgetItem* header = child<QTreeWidget>(w, "treeWidget_2")->headerItem();
    return {header->text(0), header->text(1)};
}

void tst_ZebFileAccess::select(QWidget* w, const QStringList& wanted)
{
    list(w)->clearSelection();
    for (const QString& name : wanted) {
        const auto found = list(w)->findItems(name, Qt::MatchExactly, 0);
        // A failure here marks the test as failed but returns from this helper only; the calling
        // test goes on with whatever is selected by then.
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
    }
}

// Reads a camera file without using the window, so that an upload is not checked by the code under
// test. The copy stays in the temporary folder as camera-copy.bin.
QByteArray tst_ZebFileAccess::cameraFile(const QString& name)
{
    const QString path = m_dir->filePath(QStringLiteral("camera-copy.bin"));
    // An older copy must go first; otherwise a save that writes nothing could be taken for a good
    // one.
    QFile::remove(path);
    // The marker text tells a refused save from a file that is there but empty.
    if (!device()->DeviceSaveFile(path, name, QStringLiteral("Userfile")))
        return QByteArray("<no file>");
    return zebReadFile(path);
}

quint64 tst_ZebFileAccess::freeSize()
{
    QVariant value;
    // A failed read gives 0, the same as a full file system. viewModes() therefore checks once
    // that the value is above 0.
    return remote()->GetValue(QStringLiteral("FilesystemFreeSize"), value, true, true) ? value.toULongLong() : 0;
}

void tst_ZebFileAccess::show(ZebFileAccess* w, ZebMessageBoxCatcher& boxes)
{
    boxes.handleDialog([](QDialog*) {});
    w->show();
    // Row positions, popups and widget sizes are reliable only after the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// ---- Texts ----------------------------------------------------------------

void tst_ZebFileAccess::fileSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 Bytes";
    QTest::newRow("512") << qint64(512) << "512 Bytes";
    // Below 1024 the value stays in bytes. It is printed with three significant digits, so the
    // four-digit 1000 changes to exponent form while 512 does not.
    QTest::newRow("1000 in exponent form") << qint64(1000) << "1e+03 Bytes";
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    // 8388608 - 5632 = 8382976, and divided by 1048576 that is 7.9946, cut to three digits "7.99".
    // Units change at powers of 1024.
    QTest::newRow("8 MiB less 5632") << qint64(8 * 1048576 - 5632) << "7.99 MB";
    QTest::newRow("1.5 GiB") << qint64(1610612736) << "1.5 GB";
    // A negative size is shown as zero, not as a negative number.
    QTest::newRow("negative") << qint64(-1) << "0 Bytes";
}

void tst_ZebFileAccess::fileSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ZebFileAccess::_fileSizeText(bytes), text);
}

void tst_ZebFileAccess::localPathForKeepsNamesInsideTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // An empty path means that the name is refused.
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/data/dl" << "notes.txt" << "/data/dl/notes.txt";
    QTest::newRow("folder with slash") << "/data/dl/" << "notes.txt" << "/data/dl/notes.txt";
    // The root folder already ends with a slash, and a second one must not be added.
    QTest::newRow("root folder") << "/" << "notes.txt" << "/notes.txt";
    // Two dots are refused only as the whole name. Inside a longer name they are ordinary
    // characters.
    QTest::newRow("dots inside a name") << "/data/dl" << "a..b" << "/data/dl/a..b";
    QTest::newRow("climbs out") << "/data/dl" << "../escape.txt" << "";
    QTest::newRow("sub folder") << "/data/dl" << "sub/x.txt" << "";
    // Refused although some systems allow a backslash in a file name, because elsewhere it
    // separates folders.
    QTest::newRow("backslash") << "/data/dl" << "a\\b" << "";
    QTest::newRow("dot dot") << "/data/dl" << ".." << "";
    QTest::newRow("dot") << "/data/dl" << "." << "";
    QTest::newRow("empty") << "/data/dl" << "" << "";
    QTest::newRow("absolute") << "/data/dl" << "/etc/passwd" << "";
    QTest::newRow("line break") << "/data/dl" << "a\nb" << "";
    // Without a folder the bare name would be a relative path and land in the current directory,
    // so the result is empty here too.
    QTest::newRow("no folder") << "" << "notes.txt" << "";
}

void tst_ZebFileAccess::localPathForKeepsNamesInsideTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(ZebFileTask::localPathFor(folder, name), path);
}

// ---- View modes -----------------------------------------------------------

void tst_ZebFileAccess::viewModes_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("rows");     // "name size" per row
    // Holds only what changes with the mode. The selector and its label are always visible and are
    // added when the lists are compared.
    QTest::addColumn<QStringList>("shown");    // of the controls below
    QTest::addColumn<QStringList>("texts");    // btnSave, btnUpload
    QTest::addColumn<QString>("count");

    const QStringList userfileControls{"label", "treeWidget", "treeWidget_2", "btnUpload", "btnDelete", "btnSave"};
    // Row sizes are in KB with two decimals, so 4096 bytes read "4.00 KB". This is not the format
    // of _fileSizeText(), which would give "4 KB" and is used for the free size below the list.
    QTest::newRow("Userfile with two files")
        << QByteArray() << "Userfile" << QStringList{"userfile.dat 4.00 KB", "notes.txt 1.50 KB"} << userfileControls
        << QStringList{"Download Selected Files", "Upload Files To Camera"} << "2 elements";
    // A file of size 0 is still a row that can be downloaded and deleted. With one file the count
    // uses the singular.
    QTest::newRow("Userfile with one empty file")
        << QByteArray("files=empty.bin:0") << "Userfile" << QStringList{"empty.bin 0.00 KB"} << userfileControls
        << QStringList{"Download Selected Files", "Upload Files To Camera"} << "1 element";
    // With no file to act on, the list and the Download and Delete buttons are hidden, while
    // Upload stays so that a first file can be sent.
    QTest::newRow("Userfile without files")
        << QByteArray("files=") << "Userfile" << QStringList{} << QStringList{"label", "treeWidget_2", "btnUpload"}
        << QStringList{"Download Selected Files", "Upload Files To Camera"} << "0 elements";
    // The firmware mode leaves one button. The element count is still filled in, though the widget
    // that shows it is hidden.
    QTest::newRow("Firmware first")
        << QByteArray("fileSelector=Firmware, Userfile") << "Firmware" << QStringList{}
        << QStringList{"btnFirwUpgrade"} << QStringList{"Download Selected Files", "Upload Files To Camera"}
        << "2 elements";
    // An entry that stands for one file has no list: the two buttons change their texts and act on
    // the entry itself.
    QTest::newRow("single-file entry first")
        << QByteArray("fileSelector=UserSet1, Userfile") << "UserSet1" << QStringList{}
        << QStringList{"btnUpload", "btnSave"} << QStringList{"Download File", "Upload File"} << "2 elements";
}

void tst_ZebFileAccess::viewModes()
{
    QFETCH(QByteArray, description);
    QFETCH(QString, entry);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, texts);
    QFETCH(QString, count);
    QVERIFY(open(description));
    auto w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("File Access Control (FA1)"));
    QVERIFY(w->isModal());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QCOMPARE(w->testAttribute(Qt::WA_DeleteOnClose), false); // the fixture's
    auto* combo = child<QComboBox>(w.get(), "comboBox");
    QCOMPARE(combo->currentText(), entry);
    // Opening writes the first entry, whatever the camera had.
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "FileSelector"), entry.toUtf8());
    QCOMPARE(list(w.get())->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(list(w.get())->headerItem()->text(1), QStringLiteral("Size"));
    QCOMPARE(list(w.get())->selectionMode(), QAbstractItemView::ExtendedSelection);

    QStringList got;
    for (int i = 0; i < list(w.get())->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list(w.get())->topLevelItem(i);
        got << item->text(0) + QLatin1Char(' ') + item->text(1);
        // The flags may hold a vertical part as well, so only the horizontal part is compared.
        QCOMPARE(item->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    }
    // In the other modes the list is hidden, and its content is not checked.
    if (entry == QLatin1String("Userfile"))
        QCOMPARE(got, rows);
    const QStringList controls{"label_2", "comboBox", "label", "treeWidget", "treeWidget_2", "btnUpload",
                               "btnDelete", "btnSave", "btnFirwUpgrade", "label_3", "fileAccessProgressBar",
                               "label_6"};
    QStringList visible;
    for (const QString& name : controls) {
        // The window is never shown in this test, so isVisible() would be false for all the
        // controls. isHidden() tells which of them were hidden explicitly.
        if (!w->findChild<QWidget*>(name)->isHidden())
            visible << name;
    }
    QCOMPARE(visible, (QStringList{"label_2", "comboBox"} + shown));
    QCOMPARE(child<QPushButton>(w.get(), "btnSave")->text(), texts.at(0));
    QCOMPARE(child<QPushButton>(w.get(), "btnUpload")->text(), texts.at(1));
    QCOMPARE(footer(w.get()).at(0), count);
    // The expected text is built from a value read straight from the camera, so it holds whatever
    // size the simulator reports.
    QCOMPARE(footer(w.get()).at(1),
             QStringLiteral("Filesystem Free Size (") + ZebFileAccess::_fileSizeText(qint64(freeSize()))
                 + QStringLiteral(" )"));
    QVERIFY(freeSize() > 0);
    for (const QString& name : qAsConst(visible))
        QVERIFY2(w->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    // Every mode fits its texts.
    w->ensurePolished();
    // The width is checked in each mode, since the button texts differ between them.
    QVERIFY(w->width() >= w->minimumSizeHint().width());
}

void tst_ZebFileAccess::selectorSwitchesModesAndRereadsTheList()
{
    QVERIFY(open());
    auto w = window();
    auto* combo = child<QComboBox>(w.get(), "comboBox");
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(1), QStringLiteral("Firmware"));
    // Marked after the window has read its list, so the writes of that first reading are not
    // counted.
    m_calls.mark();
    combo->setCurrentText(QStringLiteral("Firmware"));
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "FileSelector"), QByteArray("Firmware"));
    QVERIFY(list(w.get())->isHidden());
    QVERIFY(child<QPushButton>(w.get(), "btnUpload")->isHidden());
    QVERIFY(!child<QPushButton>(w.get(), "btnFirwUpgrade")->isHidden());
    // The call log names a feature by its handle in hexadecimal. Reading the list means writing
    // FilenameIndex for the rows, so no write to that handle shows that the firmware mode did not
    // read the list.
    const QString indexHandle =
        QStringLiteral("feature=0x") + QString::number(remote()->FindByName(QStringLiteral("FilenameIndex")), 16);
    QCOMPARE(m_calls.sinceMark().filter(indexHandle).filter(QStringLiteral("ZKFeatureSetValue")).size(), 0);

    // The camera gained a file meanwhile: back on Userfile the list shows it.
    const QString local = m_dir->filePath(QStringLiteral("new.txt"));
    QVERIFY(zebWriteFile(local, "fresh"));
    // Sent to the camera without the window, which can learn of the file only by reading the list
    // again.
    QVERIFY(device()->DeviceLoadFile(QStringLiteral("new.txt"), local, QStringLiteral("Userfile")));
    combo->setCurrentText(QStringLiteral("Userfile"));
    // The new file comes last, in the order in which the camera lists its files.
    QCOMPARE(names(w.get()), (QStringList{"userfile.dat", "notes.txt", "new.txt"}));
    QCOMPARE(footer(w.get()).at(0), QStringLiteral("3 elements"));
    QVERIFY(!list(w.get())->isHidden());
}

// ---- Download -------------------------------------------------------------

void tst_ZebFileAccess::downloadAsksAboutClashes_data()
{
    QTest::addColumn<QStringList>("existing");
    // Given to the message boxes in this order, one for each expected question.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("replaced"); // of the names that were there

    // Asked when two or more of the selected names exist. With a single clash the per-file
    // question comes at once.
    const QString all = QStringLiteral("Destination has 2 files with the same names\nReplace all files in the destination\n");
    const auto one = [](const char* name) {
        return QStringLiteral("Replace the file %1 in the destination").arg(QLatin1String(name));
    };
    QTest::newRow("Yes replaces both") << QStringList{"a.txt", "b.txt"} << QList<int>{QMessageBox::Yes}
                                       << QStringList{all} << QStringList{"a.txt", "b.txt"};
    // After No to All each clash has a question of its own: a.txt is answered with Yes and
    // replaced, b.txt with No and kept.
    QTest::newRow("No to All asks per file")
        << QStringList{"a.txt", "b.txt"} << QList<int>{QMessageBox::NoToAll, QMessageBox::Yes, QMessageBox::No}
        << QStringList{all, one("a.txt"), one("b.txt")} << QStringList{"a.txt"};
    // Cancel on a.txt also settles b.txt: it is neither asked about nor replaced. The file without
    // a clash, c.txt, is still downloaded.
    QTest::newRow("No to All, Cancel stops asking")
        << QStringList{"a.txt", "b.txt"} << QList<int>{QMessageBox::NoToAll, QMessageBox::Cancel}
        << QStringList{all, one("a.txt")} << QStringList{};
    // Cancel on the first question skips the clashing files only. It does not call off the whole
    // download.
    QTest::newRow("Cancel downloads the third only")
        << QStringList{"a.txt", "b.txt"} << QList<int>{QMessageBox::Cancel} << QStringList{all} << QStringList{};
    // Which file clashes makes no difference here: b.txt is the second of the three selected.
    QTest::newRow("one clash asks at once, Yes")
        << QStringList{"b.txt"} << QList<int>{QMessageBox::Yes} << QStringList{one("b.txt")}
        << QStringList{"b.txt"};
    QTest::newRow("one clash asks at once, Cancel")
        << QStringList{"b.txt"} << QList<int>{QMessageBox::Cancel} << QStringList{one("b.txt")} << QStringList{};
}

void tst_ZebFileAccess::downloadAsksAboutClashes()
{
    QFETCH(QStringList, existing);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, replaced);
    QVERIFY(open("files=a.txt:100, b.txt:70000, c.txt:300"));
    // A folder of its own below the temporary one, so that the chosen folder and its parent can be
    // told apart in the check of the remembered setting.
    const QString folder = m_dir->filePath(QStringLiteral("dl"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : existing)
        QVERIFY(zebWriteFile(QDir(folder).filePath(name), "old"));

    auto w = window();
    select(w.get(), {"a.txt", "b.txt", "c.txt"});
    ZebMessageBoxCatcher boxes;
    for (int answer : answers)
        boxes.answer(QMessageBox::StandardButton(answer));
    m_dialogs.paths << folder;
    // The questions are asked inside this call, before the transfer starts. That is why the
    // dialogs and boxes can be checked before the wait.
    w->on_btnSave_clicked();
    QCOMPARE(m_dialogs.captions, QStringList{"Save Files"});
    QCOMPARE(m_dialogs.folders, QStringList{m_dir->path()});
    QCOMPARE(boxes.texts(), questions);
    for (const auto& box : boxes.boxes()) {
        QCOMPARE(box.title, QStringLiteral("Replace or Skip Files "));
        QCOMPARE(box.icon, QMessageBox::Warning);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // The same number as before the wait: a warning at the end of the transfer would add one.
    QCOMPARE(boxes.count(), questions.size()); // no failure to report

    const QMap<QString, int> sizes{{"a.txt", 100}, {"b.txt", 70000}, {"c.txt", 300}};
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        const QByteArray got = zebReadFile(QDir(folder).filePath(it.key()));
        // A file must hold the camera's bytes if it was not there before or if its replacement was
        // agreed to. In the other cases it must still read "old".
        const bool fresh = !existing.contains(it.key()) || replaced.contains(it.key());
        QCOMPARE(got, fresh ? cameraBytes(it.key(), it.value()) : QByteArray("old"));
    }
    // The folder that holds the chosen one is remembered.
    QCOMPARE(ZebSettings::instance().value("Directory", "fileAccessFileDir", QVariant()).toString(), m_dir->path());
    // Nothing but the files: no temporaries left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// ---- Progress -------------------------------------------------------------

void tst_ZebFileAccess::progressSlotShowsPercentPerFile()
{
    QVERIFY(open());
    auto w = window();
    auto* bar = child<QProgressBar>(w.get(), "fileAccessProgressBar");
    auto* label = child<QLabel>(w.get(), "label_3");
    QVERIFY(bar->isHidden() && label->isHidden());
    // The slot gets the bytes that remain, and the first report of a file sets its total. With
    // 1000 as the total, 600 left gives (1000 - 600) / 1000 = 40 percent, and 0 left gives 100.
    const QList<qlonglong> reports{1000, 600, 0};
    QList<int> shown;
    for (qlonglong remaining : reports) {
        w->progressBar_valueChanged(remaining, QStringLiteral("a.txt"), QStringLiteral("Download"));
        shown << bar->value();
    }
    QCOMPARE(shown, (QList<int>{0, 40, 100}));
    QCOMPARE(label->text(), QStringLiteral("Download: a.txt"));
    QVERIFY(!bar->isHidden() && !label->isHidden());

    // A file whose reports stop short; the next one starts at 0 all the same.
    w->progressBar_valueChanged(2000, QStringLiteral("b.txt"), QStringLiteral("Download"));
    w->progressBar_valueChanged(1000, QStringLiteral("b.txt"), QStringLiteral("Download"));
    QCOMPARE(bar->value(), 50);
    // A new name starts a new total, here 400. Measured against the 2000 of b.txt, the bar would
    // jump to 80 instead of going back to 0.
    w->progressBar_valueChanged(400, QStringLiteral("c.txt"), QStringLiteral("Upload"));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(label->text(), QStringLiteral("Upload: c.txt"));
    w->progressBar_valueChanged(100, QStringLiteral("c.txt"), QStringLiteral("Upload"));
    // (400 - 100) / 400 = 75 percent.
    QCOMPARE(bar->value(), 75);
}

void tst_ZebFileAccess::progressComesFromTheTransferThreadToTheGuiThread()
{
    // Three chunks for the first file; the second one fails half-way.
    QVERIFY(open("files=big.bin:150000, half.bin:200000, last.bin:1000"));
    // Tied to the file name, so the transfers of the other two files are not affected.
    QCOMPARE(m_sim->setFault("ZKDeviceSaveFile", "half.bin", -1010), 0);
    auto w = window();
    QThread* const gui = QThread::currentThread();
    QList<QThread*> reportThreads;
    QMutex mutex;
    // The direct connection runs the lambda on the thread that emits the signal, which is exactly
    // what has to be found out. A queued one would show the GUI thread in any case.
    connect(device(), &ZebFeatureManager::updateTransferProcess, this,
            [&](qlonglong, QString, QString) {
                // The list is filled on the transfer thread and read on the GUI thread further
                // down, so both sides take the lock.
                QMutexLocker lock(&mutex);
                reportThreads << QThread::currentThread();
            },
            Qt::DirectConnection);
    auto* bar = child<QProgressBar>(w.get(), "fileAccessProgressBar");
    auto* label = child<QLabel>(w.get(), "label_3");
    QList<QPair<QString, int>> steps;
    bool inGui = true;
    // Pairs a bar value with the label at that moment, so the label has to be set before the bar.
    // The signal comes only when the value changes, so a repeated value is recorded once.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        inGui = inGui && QThread::currentThread() == gui;
        steps << qMakePair(label->text(), value);
    });

    select(w.get(), {"big.bin", "half.bin", "last.bin"});
    m_dialogs.paths << m_dir->path();
    ZebMessageBoxCatcher boxes;
    w->on_btnSave_clicked();
    // The slot has returned while the transfer is still running. The controls that could start
    // another transfer or change the selector must be off for that time.
    QVERIFY(w->isTaskRunning());
    for (const char* name : {"btnSave", "btnDelete", "btnUpload", "btnFirwUpgrade", "comboBox"})
        QVERIFY2(!w->findChild<QWidget*>(name)->isEnabled(), name);
    // The context menu's action is separate from the buttons and has to be switched off as well.
    QVERIFY(!w->saveAsAction()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);

    {
        QMutexLocker lock(&mutex);
        QVERIFY(!reportThreads.isEmpty());
        for (QThread* thread : qAsConst(reportThreads))
            QVERIFY(thread != gui);
    }
    QVERIFY(inGui);
    // The big file climbs to 100, the failing one stops, the last starts from 0 again.
    const QString big = QStringLiteral("Download: big.bin");
    const QString half = QStringLiteral("Download: half.bin");
    const QString last = QStringLiteral("Download: last.bin");
    QVERIFY(steps.contains(qMakePair(big, 100)));
    QVERIFY(!steps.contains(qMakePair(half, 100)));
    // The bar goes back to 0 from the value at which half.bin stopped, so this step is a real
    // change and gets recorded. The check for more than 0 also rejects -1, meaning not found.
    const int lastStart = int(steps.indexOf(qMakePair(last, 0)));
    QVERIFY2(lastStart > 0, qPrintable(QString::number(steps.size())));
    QVERIFY(steps.contains(qMakePair(last, 100)));
    // No report of the failed file may turn up after the next file has started.
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).first == half)
            QVERIFY(i < lastStart);
    }
    // One warning names the failed file; the controls are back, the progress hidden.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("File Access"));
    // A failed download is only named at the end, and the files after it are still fetched. An
    // upload behaves differently and stops at the first failure.
    QCOMPARE(boxes.last().text, QStringLiteral("Download failed:\nhalf.bin"));
    QCOMPARE(boxes.last().parent, w.get());
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QVERIFY(bar->isHidden() && label->isHidden());
    QVERIFY(w->findChild<QWidget*>("btnSave")->isEnabled());
    QVERIFY(w->saveAsAction()->isEnabled());
    QCOMPARE(zebReadFile(m_dir->filePath("big.bin")), cameraBytes("big.bin", 150000));
    QCOMPARE(zebReadFile(m_dir->filePath("last.bin")), cameraBytes("last.bin", 1000));
    // The failing file had already transferred some data, yet nothing of it may remain in the
    // folder.
    QVERIFY(!QFile::exists(m_dir->filePath("half.bin")));
}

// ---- Upload ---------------------------------------------------------------

void tst_ZebFileAccess::uploadStopsAtTheFirstRefusal()
{
    QVERIFY(open("files=keep.txt:10"));
    const QString folder = m_dir->filePath(QStringLiteral("up"));
    QVERIFY(QDir().mkpath(folder));
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        paths << QDir(folder).filePath(name);
        // The content includes the file's name, so that an upload stored under the wrong name
        // would be noticed.
        QVERIFY(zebWriteFile(paths.last(), QByteArray("local ") + name));
    }
    QCOMPARE(m_sim->setFault("ZKDeviceLoadFile", "b.txt", -1010), 0);
    auto w = window();
    m_dialogs.addFiles(paths);
    ZebMessageBoxCatcher boxes;
    m_calls.mark();
    w->on_btnUpload_clicked();
    QCOMPARE(m_dialogs.captions, QStringList{"Upload Files"});
    QCOMPARE(m_dialogs.filters, QStringList{QString()});
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("File Access"));
    // Two groups in one message: the file that the camera refused, and the files that were not
    // tried after it.
    QCOMPARE(boxes.last().text, QStringLiteral("Upload failed:\nb.txt\nNot sent:\nc.txt"));
    QCOMPARE(boxes.last().parent, w.get());
    // The list was read again: the first file is there, the others not.
    QCOMPARE(names(w.get()), (QStringList{"keep.txt", "a.txt"}));
    // cameraFile() uses the save call, so it does not disturb the count of load calls that
    // follows.
    QCOMPARE(cameraFile("a.txt"), QByteArray("local a.txt"));
    // Two calls, for a.txt and b.txt. A third would mean that c.txt was tried after the refusal.
    QCOMPARE(m_calls.sinceMark().filter(QRegularExpression("^ZKDeviceLoadFile")).size(), 2);
    // An upload stores the folder that holds the files. A download into a folder stores the parent
    // of the chosen one.
    QCOMPARE(ZebSettings::instance().value("Directory", "fileAccessFileDir", QVariant()).toString(), folder);
}

void tst_ZebFileAccess::singleFileEntryDownloadsAndUploadsItsFile()
{
    QVERIFY(open("fileSelector=UserSet1, Userfile"));
    auto w = window();
    // The context menu named a user file before; the entry itself is reached without a name.
    w->saveAsAction()->setData(QStringLiteral("userfile.dat"));
    const QString saved = m_dir->filePath(QStringLiteral("set1.bin"));
    // For a single-file entry the dialog asks for a file name and not for a folder, so the queued
    // answer is the full path.
    m_dialogs.paths << saved;
    w->on_btnSave_clicked();
    QCOMPARE(m_dialogs.captions, QStringList{"Download File As"});
    QCOMPARE(m_dialogs.filters, QStringList{"*"});
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // The simulator fills the entry like any described file, with its own name repeated, here to
    // 2048 bytes.
    QCOMPARE(zebReadFile(saved), cameraBytes("UserSet1", 2048));

    const QString local = m_dir->filePath(QStringLiteral("mine.set"));
    QVERIFY(zebWriteFile(local, "my user set"));
    m_dialogs.addFiles({local});
    w->on_btnUpload_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // Reading the entry back into the same path shows two things: the upload reached the camera,
    // and the 2048 bytes of the first save were replaced as a whole by the shorter text.
    m_dialogs.paths << saved;
    w->on_btnSave_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    QCOMPARE(zebReadFile(saved), QByteArray("my user set"));

    // A refused save leaves the earlier file and names the entry.
    QCOMPARE(m_sim->setFault("ZKDeviceSaveFile", "UserSet1", -1010), 0);
    m_dialogs.paths << saved;
    {
        // The catcher lives in this block only; the cancelled dialog further down expects no
        // message box.
        ZebMessageBoxCatcher boxes;
        w->on_btnSave_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("File Access"));
        QCOMPARE(boxes.last().text, QStringLiteral("Save failed:\nUserSet1"));
    }
    // The failed save was aimed at an existing file, which must keep its full content.
    QCOMPARE(zebReadFile(saved), QByteArray("my user set"));

    // Cancelling the dialog starts nothing and leaves the controls on.
    w->on_btnSave_clicked();
    QVERIFY(!w->isTaskRunning());
    QVERIFY(w->findChild<QWidget*>("btnSave")->isEnabled());
}

// ---- Firmware -------------------------------------------------------------

void tst_ZebFileAccess::firmwareUpgrade_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    // The number of writes to DeviceReset: the camera is reset after an accepted image, and left
    // alone after a refused one.
    QTest::addColumn<int>("resets");
    QTest::newRow("accepted") << QByteArray("KRVFW 2.6 image")
                              << "<p align='center'>Firmware Update successful!<br>The camera will be reset to take "
                                 "effect</p>"
                              << 1;
    QTest::newRow("refused") << QByteArray("not a firmware")
                             << "<p align='center'>Error occurs during firmware update<br>" << 0;
}

void tst_ZebFileAccess::firmwareUpgrade()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(int, resets);
    QVERIFY(open("fileSelector=Firmware, Userfile"));
    const QString path = m_dir->filePath(QStringLiteral("camera.ge3"));
    QVERIFY(zebWriteFile(path, content));
    auto w = window();
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    m_calls.mark();
    w->on_btnFirwUpgrade_clicked();
    QCOMPARE(m_dialogs.captions, QStringList{"Firmware Upgrade"});
    QCOMPARE(m_dialogs.filters, QStringList{"ge3 (*.ge3)"});
    // The note has to be up as soon as the slot returns, while the update is still running.
    auto* note = child<QLabel>(w.get(), "label_6");
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("firmware update might take more than one minute."));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // One box reports the outcome. Success and failure share the title and the icon, so only the
    // text tells them apart.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Firmware Update"));
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(boxes.last().parent, w.get());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Picks the writes to DeviceReset out of the calls since the mark. The mark was set before the
    // click, so the whole update is covered.
    QCOMPARE(zebFeatureWrites(m_calls.sinceMark(), remote(), {"DeviceReset"}).filter("DeviceReset").size(), resets);
    QVERIFY(note->isHidden());
    QVERIFY(child<QWidget>(w.get(), "btnFirwUpgrade")->isEnabled());
}

// ---- Delete ---------------------------------------------------------------

void tst_ZebFileAccess::deleteAsksFirst_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    // What the list must show afterwards, in the camera's order.
    QTest::addColumn<QStringList>("left");
    const QString one = QStringLiteral("Are you sure you want to delete this file ?\n");
    const QString several = QStringLiteral("Are you sure you want to delete the selected files ?\n");
    QTest::newRow("one, Yes") << QStringList{"b.txt"} << int(QMessageBox::Yes) << one
                              << QStringList{"a.txt", "c.txt"};
    // Selected in reverse order: the wording depends only on how many files are chosen, and both
    // are deleted.
    QTest::newRow("two, Yes") << QStringList{"c.txt", "a.txt"} << int(QMessageBox::Yes) << several
                              << QStringList{"b.txt"};
    QTest::newRow("two, No") << QStringList{"a.txt", "b.txt"} << int(QMessageBox::No) << several
                             << QStringList{"a.txt", "b.txt", "c.txt"};
    // The refused file is in the middle, which shows that c.txt after it is still deleted.
    QTest::newRow("three, Yes, b refused") << QStringList{"a.txt", "b.txt", "c.txt"} << int(QMessageBox::Yes)
                                           << several << QStringList{"b.txt"};
}

void tst_ZebFileAccess::deleteAsksFirst()
{
    QFETCH(QStringList, selected);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    QVERIFY(open("files=a.txt:1000, b.txt:2000, c.txt:3000"));
    // The fault is switched on by the row's name, so renaming that row would silently turn the
    // case into a plain deletion.
    const bool refused = QByteArray(QTest::currentDataTag()).contains("refused");
    if (refused)
        QCOMPARE(m_sim->setFault("ZKDeviceDeleteFile", "b.txt", -1010), 0);
    auto w = window();
    // Read before the click; the expected free size is worked out from this value and the sizes of
    // the files that go.
    const quint64 before = freeSize();
    select(w.get(), selected);
    ZebMessageBoxCatcher boxes;
    boxes.answer(QMessageBox::StandardButton(answer));
    // Deleting runs inside this call, so the checks follow without a wait.
    w->on_btnDelete_clicked();
    // The question, and for the refused row a second box that names the file left behind.
    QCOMPARE(boxes.count(), refused ? 2 : 1);
    const auto ask = boxes.boxes().first();
    QCOMPARE(ask.title, QStringLiteral("Delete Files"));
    QCOMPARE(ask.text, question);
    QCOMPARE(ask.icon, QMessageBox::Warning);
    QCOMPARE(ask.buttons, QMessageBox::Yes | QMessageBox::No);
    if (refused) {
        QCOMPARE(boxes.last().title, QStringLiteral("File Access"));
        QCOMPARE(boxes.last().text, QStringLiteral("Delete failed:\nb.txt"));
        QCOMPARE(boxes.last().parent, w.get());
    }
    QCOMPARE(names(w.get()), left);
    const QMap<QString, quint64> sizes{{"a.txt", 1000}, {"b.txt", 2000}, {"c.txt", 3000}};
    quint64 freed = 0;
    // Only files that were selected, confirmed and really removed count. In the refused row that
    // is 1000 + 3000 = 4000 bytes, and with the answer No it is 0.
    for (const QString& name : selected)
        freed += answer == QMessageBox::Yes && !left.contains(name) ? sizes.value(name) : 0;
    QCOMPARE(freeSize(), before + freed);
    QCOMPARE(footer(w.get()).at(1),
             QStringLiteral("Filesystem Free Size (") + ZebFileAccess::_fileSizeText(qint64(before + freed))
                 + QStringLiteral(" )"));
    QVERIFY(w->findChild<QWidget*>("btnDelete")->isEnabled());
    QVERIFY(w->findChild<QWidget*>("comboBox")->isEnabled());
}

// ---- Camera-supplied names ------------------------------------------------

void tst_ZebFileAccess::unsafeCameraNamesWriteNothingOutsideTheFolder_data()
{
    // Names reported by the camera that would lead out of the chosen folder or into another one.
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << "../escape.txt";
    QTest::newRow("sub folder") << "sub/x.txt";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dot dot") << "..";
}

void tst_ZebFileAccess::unsafeCameraNamesWriteNothingOutsideTheFolder()
{
    QFETCH(QString, name);
    // The harmless file is in the same transfer, so the test also shows that a refused name does
    // not hold up the others.
    QVERIFY(open("files=ok.txt:10, " + name.toUtf8() + ":20"));
    const QString folder = m_dir->filePath(QStringLiteral("dl"));
    QVERIFY(QDir().mkpath(folder));
    // The clash check asks nothing for the name, even with a file where it would point.
    QVERIFY(zebWriteFile(m_dir->filePath(QStringLiteral("escape.txt")), "outside"));
    auto w = window();
    // The list shows the camera's name unchanged. It is refused only when it would become a local
    // path.
    QCOMPARE(names(w.get()), (QStringList{"ok.txt", name}));
    select(w.get(), {name, "ok.txt"});
    m_dialogs.paths << folder;
    ZebMessageBoxCatcher boxes;
    m_calls.mark();
    w->on_btnSave_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // One box, the final warning. A question about a clash would have been a second one.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("File Access"));
    QCOMPARE(boxes.last().text, QStringLiteral("Download failed:\n") + name);
    // Hidden files and folders are listed as well, so a leftover temporary file or a new sub
    // folder would be noticed.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ok.txt"});
    QCOMPARE(zebReadFile(QDir(folder).filePath("ok.txt")), cameraBytes("ok.txt", 10));
    // The same check one level up, where "../escape.txt" would have landed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"dl", "escape.txt"}));
    QCOMPARE(zebReadFile(m_dir->filePath(QStringLiteral("escape.txt"))), QByteArray("outside"));
    // Only the plain name reached the camera.
    QCOMPARE(m_calls.sinceMark().filter(QRegularExpression("^ZKDeviceSaveFile")),
             m_calls.sinceMark().filter(QRegularExpression("^ZKDeviceSaveFile .* file=ok.txt ")));
    // The comparison above would also hold for two empty lists, so the number of calls is checked
    // as well.
    QCOMPARE(m_calls.sinceMark().filter(QRegularExpression("^ZKDeviceSaveFile")).size(), 1);
}

void tst_ZebFileAccess::downloadReplacesALinkNotWhatItPointsTo()
{
    // Links in the chosen folder named like camera files: one to a file
    // outside, one to a folder outside, one dangling.
    QVERIFY(open("files=a.txt:100, b.txt:200, c.txt:300"));
    const QString folder = m_dir->filePath(QStringLiteral("dl"));
    // Stands for a place the user did not choose. Both folders lie in the temporary one, so
    // nothing is touched beyond it.
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(outside + QStringLiteral("/sub")));
    QVERIFY(zebWriteFile(outside + QStringLiteral("/target.txt"), "outside"));
    // The links are made before the window starts the transfer, and they carry the very names of
    // the camera files. Writing through one of them would change the outside folder.
    QVERIFY(QFile::link(outside + QStringLiteral("/target.txt"), QDir(folder).filePath("a.txt")));
    QVERIFY(QFile::link(outside + QStringLiteral("/sub"), QDir(folder).filePath("b.txt")));
    QVERIFY(QFile::link(outside + QStringLiteral("/missing.txt"), QDir(folder).filePath("c.txt")));
    auto w = window();
    select(w.get(), {"a.txt", "b.txt", "c.txt"});
    ZebMessageBoxCatcher boxes;
    boxes.answer(QMessageBox::Yes); // replace both clashes
    m_dialogs.paths << folder;
    w->on_btnSave_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    // The old link target keeps its content: a.txt was replaced as a directory entry and not
    // written through.
    QCOMPARE(zebReadFile(outside + QStringLiteral("/target.txt")), QByteArray("outside"));
    // No missing.txt may appear, which would mean that the dangling link had been followed and its
    // target created.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"sub", "target.txt"}));
    QCOMPARE(QDir(outside + QStringLiteral("/sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // A regular file with the camera's content now stands where the link was.
    QVERIFY(!QFileInfo(QDir(folder).filePath("a.txt")).isSymLink());
    QCOMPARE(zebReadFile(QDir(folder).filePath("a.txt")), cameraBytes("a.txt", 100));
    QVERIFY(!QFileInfo(QDir(folder).filePath("c.txt")).isSymLink());
    QCOMPARE(zebReadFile(QDir(folder).filePath("c.txt")), cameraBytes("c.txt", 300));
    // The link to a folder is no file to replace: refused and named.
    QVERIFY(QFileInfo(QDir(folder).filePath("b.txt")).isSymLink());
    QCOMPARE(boxes.last().text, QStringLiteral("Download failed:\nb.txt"));
}

void tst_ZebFileAccess::failedNameReadLeavesTheRowOut()
{
    QVERIFY(open("files=a.txt:100, b.txt:200, c.txt:300"));
    auto w = window();
    // The window has already read the list once without a fault. The faults are set after that, so
    // they meet the next reading.
    QCOMPARE(names(w.get()), (QStringList{"a.txt", "b.txt", "c.txt"}));
    // The next refresh cannot read the name at index 1, nor the size at index 2.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureGetValueString", "Filename", -1010, 1, 1), 0);
    // The count is of calls, not of rows: the first size read succeeds and the second fails. The
    // row at index 1 has no name and its size is not read, so the second size read is that of
    // index 2.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureGetValueInt64", "FileSize", -1010, 1, 1), 0);
    auto* combo = child<QComboBox>(w.get(), "comboBox");
    // Leaving Userfile and coming back makes the window read the list again.
    combo->setCurrentText(QStringLiteral("Firmware"));
    combo->setCurrentText(QStringLiteral("Userfile"));
    QCOMPARE(names(w.get()), (QStringList{"a.txt", "c.txt"}));
    // 100 / 1024 = 0.098, shown with two decimals as 0.10 KB.
    QCOMPARE(list(w.get())->topLevelItem(0)->text(1), QStringLiteral("0.10 KB"));
    // Without a size the row still stands, with an empty size column. Without a name it is left
    // out, as there would be nothing to ask the camera for.
    QCOMPARE(list(w.get())->topLevelItem(1)->text(1), QString());
    // The count comes from the camera and not from the rows, so it stays 3 with two rows shown.
    QCOMPARE(footer(w.get()).at(0), QStringLiteral("3 elements"));

    // Both rows download their own files and are deleted as themselves.
    select(w.get(), {"a.txt", "c.txt"});
    // c.txt is now in row 1 but has index 2 on the camera. Using the row number as the index would
    // fetch or delete b.txt.
    m_dialogs.paths << m_dir->path();
    ZebMessageBoxCatcher boxes;
    w->on_btnSave_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(zebReadFile(m_dir->filePath("a.txt")), cameraBytes("a.txt", 100));
    QCOMPARE(zebReadFile(m_dir->filePath("c.txt")), cameraBytes("c.txt", 300));
    QVERIFY(!QFile::exists(m_dir->filePath("b.txt")));
    select(w.get(), {"a.txt", "c.txt"});
    boxes.answer(QMessageBox::Yes);
    w->on_btnDelete_clicked();
    // The faults held for one read each, so the reading after the deletion finds the name of b.txt
    // again.
    QCOMPARE(names(w.get()), QStringList{"b.txt"});
    QCOMPARE(cameraFile("b.txt"), cameraBytes("b.txt", 200));
}

// ---- Closing --------------------------------------------------------------

void tst_ZebFileAccess::closingDuringADownloadWaitsForTheFileInProgress()
{
    // Four chunks a file, each slowed down: a file takes over three seconds.
    QVERIFY(open("files=a.bin:200000, b.bin:200000, c.bin:200000;fileChunkDelayMs=800"));
    // Marked before the window is built, because the registration made in its constructor is part
    // of the check at the end.
    m_calls.mark();
    auto w = window();
    // This test is about the window deleting itself, so the attribute goes back on and the
    // unique_ptr gives up its ownership.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<ZebFileAccess> guard(w.release());
    // Seen on the transfer thread itself, not through the window's queue.
    std::atomic<bool> started{false};
    connect(device(), &ZebFeatureManager::updateTransferProcess, this,
            [&started](qlonglong, QString name, QString) {
                if (name == QLatin1String("a.bin"))
                    started = true;
            },
            Qt::DirectConnection);
    select(guard, {"a.bin", "b.bin", "c.bin"});
    m_dialogs.paths << m_dir->path();
    ZebMessageBoxCatcher boxes;
    guard->on_btnSave_clicked();
    // Closing waits for the first report of a.bin, so that a file is really in progress by then.
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20000);
    guard->close();
    QTRY_VERIFY(guard.isNull());
    // The lambda refers to a local variable while the connection lasts as long as the fixture and
    // the device. It has to be cut before the function returns.
    disconnect(device(), &ZebFeatureManager::updateTransferProcess, this, nullptr);
    // The window waited for the file in progress; nothing follows it.
    const QStringList arrived = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // Two results are allowed, since b.bin may already have begun when the window closed. c.bin
    // must not arrive, and a file that did arrive must be complete.
    QVERIFY2(arrived == QStringList{"a.bin"} || arrived == (QStringList{"a.bin", "b.bin"}),
             qPrintable(arrived.join(',')));
    for (const QString& name : arrived)
        QCOMPARE(zebReadFile(m_dir->filePath(name)), cameraBytes(name, 200000));
    // The files that were not fetched are no failure when the user closes the window, so no
    // warning appears.
    QCOMPARE(boxes.count(), 0);
    QVERIFY(boxes.dialogs().isEmpty());
    // The progress callback was there from construction to destruction.
    const QStringList hooks = m_calls.sinceMark().filter(QRegularExpression("^ZKDevice(Un)?RegisterFileAccessCB"));
    // One registration and one removal, in that order. The pattern matches both names, so an extra
    // call of either kind would change the number.
    QCOMPARE(hooks.size(), 2);
    QVERIFY(hooks.at(0).startsWith("ZKDeviceRegisterFileAccessCB"));
    QVERIFY(hooks.at(1).startsWith("ZKDeviceUnRegisterFileAccessCB"));
}

// ---- Context menu ---------------------------------------------------------

void tst_ZebFileAccess::contextMenuSavesOneFileAs()
{
    QVERIFY(open());
    auto w = window();
    ZebMessageBoxCatcher boxes;
    show(w.get(), boxes);
    QTreeWidget* tree = list(w.get());
    QTRY_VERIFY(tree->visualItemRect(tree->topLevelItem(1)).isValid());

    // What was seen of a menu while it was open. The menu is gone when the test makes its checks,
    // so texts and icon result are copied.
    struct Seen {
        QStringList texts;
        bool iconMatches = false;
    };
    QList<Seen> menus;
    bool choose = true;
    // Looks at the menu while it runs, then picks its entry or closes it.
    QTimer poll;
    // The menu blocks the test inside sendEvent(). The timer still fires in the menu's own event
    // loop and is what lets the test continue.
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&menus, &choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        Seen seen;
        for (QAction* action : menu->actions())
            seen.texts << action->text();
        // The null check keeps two missing icons from counting as a match.
        const QImage want = QIcon(QStringLiteral(":/res/icon/save.png")).pixmap(16).toImage();
        seen.iconMatches = !want.isNull() && !menu->actions().isEmpty()
                           && menu->actions().first()->icon().pixmap(16).toImage() == want;
        menus << seen;
        // value(0) gives null for an empty menu. The entry is fetched before the menu closes and
        // triggered after it, so the file dialog does not open under an active popup.
        QAction* entry = menu->actions().value(0);
        menu->close();
        if (choose && entry)
            entry->trigger();
    });
    poll.start();

    // Two selected; a right-click on the second row selects only that one.
    select(w.get(), {"userfile.dat", "notes.txt"});
    const QString saved = m_dir->filePath(QStringLiteral("notes-copy.txt"));
    m_dialogs.paths << saved;
    const QPoint onRow = tree->visualItemRect(tree->topLevelItem(1)).center();
    // The position is relative to the viewport, which is also the widget that gets the event. The
    // header's height must not be added.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow, tree->viewport()->mapToGlobal(onRow));
    // Returns only after the menu has closed and its entry was triggered, so the menu and the
    // dialog can be checked directly.
    QApplication::sendEvent(tree->viewport(), &click);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first().texts, QStringList{"&Save As..."});
    QVERIFY(menus.first().iconMatches);
    QCOMPARE(w->saveAsAction()->statusTip(), QStringLiteral("Save As"));
    // Both rows were selected before; the click has reduced the selection to the row under the
    // mouse, and that row's file is the one saved.
    QCOMPARE(tree->selectedItems().size(), 1);
    QCOMPARE(tree->selectedItems().first()->text(0), QStringLiteral("notes.txt"));
    QCOMPARE(m_dialogs.captions, QStringList{"Download File As"});
    QTRY_VERIFY_WITH_TIMEOUT(!w->isTaskRunning(), 20000);
    QCOMPARE(zebReadFile(saved), cameraBytes("notes.txt", 1536));

    // Below the rows: the selection goes, no menu opens.
    const QPoint below(onRow.x(), tree->viewport()->height() - 2);
    // Makes sure that the point really lies below the last row; otherwise the following checks
    // would test another case.
    QVERIFY(!tree->itemAt(below));
    QContextMenuEvent empty(QContextMenuEvent::Mouse, below, tree->viewport()->mapToGlobal(below));
    QApplication::sendEvent(tree->viewport(), &empty);
    QVERIFY(tree->selectedItems().isEmpty());
    // Still the one menu from the first click.
    QCOMPARE(menus.size(), 1);
    QCOMPARE(boxes.count(), 0);
}

void tst_ZebFileAccess::cameraWithoutFileSelectorKeepsTheBareForm()
{
    QVERIFY(open("fileSelector=none"));
    QVERIFY(!remote()->FindByName(QStringLiteral("FileSelector")));
    m_calls.mark();
    // Built without the helper, so the window keeps the attributes it sets itself. The QPointer
    // shows whether closing deletes it.
    QPointer<ZebFileAccess> w = new ZebFileAccess(device(), remote(), QString::fromLatin1(kCameraId));
    // Without a selector the constructor stops early: the title, the empty selector box and the
    // hidden list are those of the plain form.
    QCOMPARE(w->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(child<QComboBox>(w, "comboBox")->count(), 0);
    QVERIFY(list(w)->isHidden());
    // No progress callback was registered, so there is none to remove later.
    QCOMPARE(m_calls.sinceMark().filter(QRegularExpression("^ZKDevice(Un)?RegisterFileAccessCB")).size(), 0);
    ZebMessageBoxCatcher boxes;
    show(w, boxes);
    // Closing only hides it.
    w->close();
    QVERIFY(!w->isVisible());
    // Carries out a pending deleteLater(), so that the window still being there afterwards proves
    // that none was requested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w);
    // As closing does not delete the window, the test has to.
    delete w.data();
}

void tst_ZebFileAccess::bareFormButtonsStartNothing()
{
    // The buttons of the bare form are there and can be clicked; with no
    // selector there is nothing to transfer, and nothing may hang.
    QVERIFY(open("fileSelector=none"));
    const QString local = m_dir->filePath(QStringLiteral("camera.ge3"));
    QVERIFY(zebWriteFile(local, "KRVFW image"));
    auto w = window();
    ZebMessageBoxCatcher boxes;
    show(w.get(), boxes);
    m_calls.mark();
    for (const char* name : {"btnSave", "btnUpload", "btnFirwUpgrade", "btnDelete"}) {
        auto* button = child<QPushButton>(w.get(), name);
        // click() does nothing on a disabled button, which would make the rest of the loop pass
        // without testing anything.
        QVERIFY2(button->isVisible() && button->isEnabled(), name);
        // Answers are ready for both kinds of dialog, so a button that did open one would get a
        // real file and go on to a transfer.
        m_dialogs.paths << local;
        m_dialogs.addFiles({local});
        button->click();
        QVERIFY2(!w->isTaskRunning(), name);
        QVERIFY2(QApplication::overrideCursor() == nullptr, name);
        QVERIFY2(button->isEnabled(), name);
        // An answer that was not used must not be passed on to the next button.
        m_dialogs.paths.clear();
    }
    QCOMPARE(m_calls.sinceMark().filter(QRegularExpression("^ZKDevice(Save|Load|Delete)File")).size(), 0);
    QCOMPARE(boxes.count(), 0);
}

// ---- Pictures -------------------------------------------------------------

void tst_ZebFileAccess::screenshot()
{
    QVERIFY(open("files=userfile.dat:4096, notes.txt:1536, calibration-table-left.csv:123456"));
    auto w = window();
    ZebMessageBoxCatcher boxes;
    show(w.get(), boxes);
    select(w.get(), {"notes.txt"});
    w->progressBar_valueChanged(1536, QStringLiteral("notes.txt"), QStringLiteral("Download"));
    w->progressBar_valueChanged(512, QStringLiteral("notes.txt"), QStringLiteral("Download"));
    // (1536 - 512) / 1536 = 66.7 percent, cut to 66 and not rounded.
    QCOMPARE(child<QProgressBar>(w.get(), "fileAccessProgressBar")->value(), 66);
    // Every text fits.
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        // Buttons of another mode are hidden and take no part in the layout, so their width means
        // nothing.
        if (!button->isHidden())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    QTreeWidget* tree = list(w.get());
    QVERIFY(tree->header()->sectionSize(0) >= tree->header()->sectionSizeHint(0));
    // The progress rows take room of their own, below the buttons.
    QVERIFY(w->height() >= w->minimumSizeHint().height());
    QVERIFY(child<QWidget>(w.get(), "treeWidget_2")->geometry().bottom() < child<QWidget>(w.get(), "btnSave")->geometry().top());
    // With the check above this fixes the order from top to bottom: the list, the line with count
    // and free size, then the buttons.
    QVERIFY(tree->geometry().bottom() < child<QWidget>(w.get(), "treeWidget_2")->geometry().top());
    // Lets pending layout and paint events run first, so that the picture shows the rows for the
    // progress.
    QApplication::processEvents();
    const QPixmap userfile = w->grab();

    // The firmware mode beside it, in one picture.
    child<QComboBox>(w.get(), "comboBox")->setCurrentText(QStringLiteral("Firmware"));
    // The first report sets the total and the second leaves a quarter of it, so the picture shows
    // the bar at 75 percent.
    w->progressBar_valueChanged(1048576, QStringLiteral("camera.ge3"), QStringLiteral("Firmware Update"));
    w->progressBar_valueChanged(262144, QStringLiteral("camera.ge3"), QStringLiteral("Firmware Update"));
    QApplication::processEvents();
    const QPixmap firmware = w->grab();
    // Wide enough for both pictures with a gap of 16 pixels, and as high as the taller one.
    QPixmap both(userfile.width() + firmware.width() + 16, qMax(userfile.height(), firmware.height()));
    // A new pixmap has undefined content, so the gap and the space below the shorter picture need
    // a fill.
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, userfile);
    painter.drawPixmap(userfile.width() + 16, 0, firmware);
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    zebSaveShot(both, QStringLiteral("file_access.png"));
}

// Provides the main function with the QApplication that the widgets need. The moc file follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZebFileAccess)
#include "tst_ZebFileAccess.moc"
