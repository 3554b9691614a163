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

namespace {
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kCameraId = "FA1";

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
    void progressSlotShowsPercentPerFile();

private:
    ZebCamera* open(const QByteArray& extra = QByteArray());
    std::unique_ptr<ZebFileAccess> window();
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    ZebFeatureManager* device() const { return m_camera.camera()->deviceFeatureManager(); }
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QTreeWidget* list(QWidget* w) { return child<QTreeWidget>(w, "treeWidget"); }
    static QStringList names(QWidget* w);
    static QStringList footer(QWidget* w);
    static void select(QWidget* w, const QStringList& names);
    // The camera's file, read through our SDK's save call.
    QByteArray cameraFile(const QString& name);
    quint64 freeSize();
    // Shows the window; the catcher must not take the modal window itself for a box.
    static void show(ZebFileAccess* w, ZebMessageBoxCatcher& boxes);

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    DialogAnswers m_dialogs;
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
    ZebSettings::instance().setValue("Directory", "fileAccessFileDir", m_dir->path());
}

void tst_ZebFileAccess::cleanup()
{
    DialogAnswers::uninstall();
    m_camera.close();
    m_sim->reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_ZebFileAccess::cleanupTestCase()
{
    m_sim.unload();
}

ZebCamera* tst_ZebFileAccess::open(const QByteArray& extra)
{
    QByteArray pairs = QByteArray("id=") + kCameraId + ";model=ZKG-FA;serial=SFA1;features=fileAccess";
    if (!extra.isEmpty())
        pairs += ';' + extra;
    if (m_sim->addCamera(kGevInterface, pairs) != 0)
        return nullptr;
    return m_camera.open([](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, kCameraId) == 0; },
                         ZK_ACCESS_CONTROL);
}

std::unique_ptr<ZebFileAccess> tst_ZebFileAccess::window()
{
    std::unique_ptr<ZebFileAccess> w(new ZebFileAccess(device(), remote(), QString::fromLatin1(kCameraId)));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

QStringList tst_ZebFileAccess::names(QWidget* w)
{
    QStringList out;
    for (int i = 0; i < list(w)->topLevelItemCount(); ++i)
        out << list(w)->topLevelItem(i)->text(0);
    return out;
}

QStringList tst_ZebFileAccess::footer(QWidget* w)
{
    QTreeWidgetItem* header = child<QTreeWidget>(w, "treeWidget_2")->headerItem();
    return {header->text(0), header->text(1)};
}

void tst_ZebFileAccess::select(QWidget* w, const QStringList& wanted)
{
    list(w)->clearSelection();
    for (const QString& name : wanted) {
        const auto found = list(w)->findItems(name, Qt::MatchExactly, 0);
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
    }
}

QByteArray tst_ZebFileAccess::cameraFile(const QString& name)
{
    const QString path = m_dir->filePath(QStringLiteral("camera-copy.bin"));
    QFile::remove(path);
    if (!device()->DeviceSaveFile(path, name, QStringLiteral("Userfile")))
        return QByteArray("<no file>");
    return zebReadFile(path);
}

quint64 tst_ZebFileAccess::freeSize()
{
    QVariant value;
    return remote()->GetValue(QStringLiteral("FilesystemFreeSize"), value, true, true) ? value.toULongLong() : 0;
}

void tst_ZebFileAccess::show(ZebFileAccess* w, ZebMessageBoxCatcher& boxes)
{
    boxes.handleDialog([](QDialog*) {});
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// ---- Texts ----------------------------------------------------------------

void tst_ZebFileAccess::fileSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 Bytes";
    QTest::newRow("512") << qint64(512) << "512 Bytes";
    QTest::newRow("1000 in exponent form") << qint64(1000) << "1e+03 Bytes";
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    QTest::newRow("8 MiB less 5632") << qint64(8 * 1048576 - 5632) << "7.99 MB";
    QTest::newRow("1.5 GiB") << qint64(1610612736) << "1.5 GB";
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
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/data/dl" << "notes.txt" << "/data/dl/notes.txt";
    QTest::newRow("folder with slash") << "/data/dl/" << "notes.txt" << "/data/dl/notes.txt";
    QTest::newRow("root folder") << "/" << "notes.txt" << "/notes.txt";
    QTest::newRow("dots inside a name") << "/data/dl" << "a..b" << "/data/dl/a..b";
    QTest::newRow("climbs out") << "/data/dl" << "../escape.txt" << "";
    QTest::newRow("sub folder") << "/data/dl" << "sub/x.txt" << "";
    QTest::newRow("backslash") << "/data/dl" << "a\\b" << "";
    QTest::newRow("dot dot") << "/data/dl" << ".." << "";
    QTest::newRow("dot") << "/data/dl" << "." << "";
    QTest::newRow("empty") << "/data/dl" << "" << "";
    QTest::newRow("absolute") << "/data/dl" << "/etc/passwd" << "";
    QTest::newRow("line break") << "/data/dl" << "a\nb" << "";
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




// ---- Download -------------------------------------------------------------



// ---- Progress -------------------------------------------------------------

void tst_ZebFileAccess::progressSlotShowsPercentPerFile()
{
    QVERIFY(open());
    auto w = window();
    auto* bar = child<QProgressBar>(w.get(), "fileAccessProgressBar");
    auto* label = child<QLabel>(w.get(), "label_3");
    QVERIFY(bar->isHidden() && label->isHidden());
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
    w->progressBar_valueChanged(400, QStringLiteral("c.txt"), QStringLiteral("Upload"));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(label->text(), QStringLiteral("Upload: c.txt"));
    w->progressBar_valueChanged(100, QStringLiteral("c.txt"), QStringLiteral("Upload"));
    QCOMPARE(bar->value(), 75);
}


// ---- Upload ---------------------------------------------------------------



// ---- Firmware -------------------------------------------------------------



// ---- Delete ---------------------------------------------------------------



// ---- Camera-supplied names ------------------------------------------------




// ---- Closing --------------------------------------------------------------


// ---- Context menu ---------------------------------------------------------


// ---- Pictures -------------------------------------------------------------


QTEST_MAIN(tst_ZebFileAccess)
#include "tst_ZebFileAccess.moc"
