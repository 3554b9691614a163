// The cameras' file stores: the described files and the features that list
// them, downloads, uploads, firmware updates and deletions with their
// progress reports, faults keyed by camera file, the store's lifetime, the
// temporary-then-rename local write, the call log and concurrent transfers.

#include "ZkTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One callback call, copied by value, because the callback's pointers may not outlive the call. A
// null remaining pointer is kept as -1 and a null string as "(null)", so a malformed report fails
// a comparison instead of crashing the test.
struct Report {
    std::thread::id thread;
    qint64 remaining;
    QByteArray file;
    QByteArray operation;
};

// Progress reports as one callback context sees them.
struct Recorder {
    // Guards reports: transfers on several threads can append while the test's thread takes or
    // counts. It does not guard hook, so the tests assign hook before they register the callback.
    std::mutex mutex;
    std::vector<Report> reports;
    // Optional hook run inside the callback (after the report is recorded).
    std::function<void(const Report&)> hook;

    // Static, to fit the C callback signature; the context pointer brings back the Recorder. A
    // Recorder must therefore stay alive for as long as a transfer can still report to it.
    static void callback(void* context, int64_t* remaining, const char* file, const char* operation)
    {
        auto* self = static_cast<Recorder*>(context);
        Report r {std::this_thread::get_id(), remaining ? qint64(*remaining) : -1, QByteArray(file ? file : "(null)"),
                  QByteArray(operation ? operation : "(null)")};
        {
            // The lock ends with this block, before the hook runs. A hook may block for seconds or
            // call back into the SDK, and other threads can still record or count meanwhile.
            std::lock_guard<std::mutex> lock(self->mutex);
            self->reports.push_back(r);
        }
        if (self->hook)
            self->hook(r);
    }
    // Swapping under the lock empties the recorder, so the next take() returns just what arrived
    // since. Tests also call it and drop the result, to discard the reports of a preparatory
    // transfer.
    std::vector<Report> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Report> out;
        out.swap(reports);
        return out;
    }
    // Leaves the reports in place, unlike take(), so it can be asked repeatedly.
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports.size();
    }
    // Reduces reports to their remaining values in order of arrival, the form that
    // expectedReports() predicts.
    static QList<qint64> remaining(const std::vector<Report>& reports)
    {
        QList<qint64> out;
        for (const Report& r : reports)
            out << r.remaining;
        return out;
    }
};

// A flag one thread opens and another waits for, woken at once (no polling).
class Gate
{
public:
    // The flag changes under the mutex, so a waiter that has just found it false cannot miss the
    // wake-up. Nothing shuts the gate again: a wait that begins after open() returns true at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    // False when the gate stayed shut for the whole timeout.
    bool wait(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers a gate opened before the wait began as well as spurious wake-ups,
        // and its value at the end is the result.
        return m_opened.wait_for(lock, timeout, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Asks pred on this thread (not the test's) until it holds or the timeout passes; pred's
// result. For states only the SDK can report, where no one could signal a Gate.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    // The steady clock keeps the limit correct when the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The predicate is asked before the deadline is looked at, so it runs at least once even with
    // a zero timeout, and once more after the last sleep.
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The content the simulator gives a described file: its name repeated and cut to size. For
// "notes.txt" and 20 the loop builds 27 bytes and returns "notes.txtnotes.txtno". The name must
// not be empty unless size is 0, or the loop would make no progress.
QByteArray pattern(const QByteArray& name, int size)
{
    QByteArray out;
    while (out.size() < size)
        out += name;
    return out.left(size);
}

// The reports of a transfer of size bytes: the size, what remains after each 64 KiB chunk, 0.
QList<qint64> expectedReports(qint64 size)
{
    // For 200000 bytes the list is 200000, 134464, 68928, 3392, 0. An empty file gives a single 0,
    // because neither the size nor any chunk adds an entry.
    QList<qint64> out;
    if (size > 0)
        out << size;
    for (qint64 done = 0; done < size;) {
        done = qMin(size, done + 65536);
        // The last chunk adds nothing here, since the 0 that ends the list is appended once after
        // the loop. A size that is an exact multiple of 65536 thus does not end in two zeros.
        if (done < size)
            out << size - done;
    }
    out << 0;
    return out;
}

} // namespace

// Each test writes its own camera description, opens DEV0 through open() and then compares three
// views of the store: the features on m_remote, the local folder, and the simulator's direct
// access in cameraFile(). The last goes around the transfer calls, so it can confirm what a
// transfer did without adding reports.
class tst_ZkFiles : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run and is shared by the tests. init() empties its "local" folder and
    // open() its "cti" folder, so neither carries files from one test to the next.
    QTemporaryDir m_dir;
    // Kept as a member because lifetime() initialises the library a second time from the same
    // folder.
    QString m_ctiFolder;
    // Zero means not open. Transfers, deletions and callback registrations go through m_device,
    // feature access through m_remote.
    ZK_HANDLE m_system = 0, m_iface = 0, m_device = 0, m_remote = 0;

    // DEV0 with file access; extra lines go into its device section.
    bool open(const QByteArray& extra = QByteArray(), int accessMode = ZK_ACCESS_CONTROL)
    {
        // The folder is emptied and test.cti written before ZKLibInit gets the path, so the
        // library finds this test's description and no other. Extra lines follow the features
        // line, which lets a test add or override keys of the device.
        m_ctiFolder = m_dir.path() + "/cti";
        QDir(m_ctiFolder).removeRecursively();
        if (!QDir().mkpath(m_ctiFolder)
            || !ZkTestSupport::writeFile(m_ctiFolder + "/test.cti",
                                         ZkTestSupport::description("features=fileAccess\n" + extra)))
            return false;
        if (ZKLibInit(m_ctiFolder.toUtf8().constData(), "", "", "") != 0)
            return false;
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        return m_iface != 0 && reopen(accessMode);
    }
    // Needs a valid m_iface. It does not close an earlier device, so a caller that still has one
    // open closes it first. Both handles are zeroed beforehand, so a failed open does not leave
    // the old values in use.
    bool reopen(int accessMode = ZK_ACCESS_CONTROL)
    {
        m_device = m_remote = 0;
        return ZKInterfaceDeviceOpen(m_iface, "DEV0", accessMode, &m_device, &m_remote) == 0;
    }

    // Returns 0 for a feature the camera does not have, which is how the tests check that a
    // feature is absent.
    ZK_HANDLE feature(const char* name)
    {
        ZK_HANDLE f = 0;
        return ZKFeatureGetByName(m_remote, name, &f) == 0 ? f : 0;
    }
    qint64 intValue(const char* name)
    {
        // The marker is a value no test expects as a count, a size or free space, so a failed read
        // shows up as a mismatch.
        int64_t v = -12345;
        return ZKFeatureGetValueInt64(m_remote, feature(name), &v, false, false) == 0 ? qint64(v) : -12345;
    }
    QByteArray stringValue(const char* name)
    {
        // The buffer starts zeroed, and a failed read becomes "<error>" rather than an empty
        // string. filenameReadFault() and listReadsDuringChanges() depend on telling the two
        // apart.
        char buf[512] = {};
        return ZKFeatureGetValueString(m_remote, feature(name), buf, sizeof buf, false, false) == 0 ? QByteArray(buf)
                                                                                                    : "<error>";
    }
    QStringList selectorEntries()
    {
        QStringList out;
        char name[256];
        int64_t value = 0;
        // The enumeration has no count to ask for: it goes on until an index is refused, which is
        // the normal end of the list.
        for (uint32_t i = 0; ZKFeatureEnumSubFeatures(m_remote, feature("FileSelector"), i, name, sizeof name, &value) == 0;
             ++i)
            out << QString::fromUtf8(name);
        return out;
    }
    // The user-file list as the features show it, "name:size" each.
    QStringList listed()
    {
        QStringList out;
        // Filename and FileSize describe the entry that FilenameIndex selects, so the index is
        // written before each pair is read. The index stays on the last entry afterwards. On a
        // read-only open the index cannot be written, so a list with entries comes back as "<index
        // refused>".
        const qint64 count = intValue("FilenameCount");
        for (qint64 i = 0; i < count; ++i) {
            if (ZKFeatureSetValueInt64(m_remote, feature("FilenameIndex"), i, false) != 0)
                return {"<index refused>"};
            out << QString::fromUtf8(stringValue("Filename")) + ":" + QString::number(intValue("FileSize"));
        }
        return out;
    }
    QByteArray cameraFile(const char* selector, const QByteArray& name)
    {
        uint64_t size = 0;
        if (ZKSimReadCameraFile("DEV0", selector, name.constData(), nullptr, &size) != 0)
            return "<none>";
        QByteArray out(int(size), '\0');
        if (ZKSimReadCameraFile("DEV0", selector, name.constData(), out.data(), &size) != 0)
            return "<none>";
        return out;
    }
    QString local(const QString& name) const { return m_dir.path() + "/local/" + name; }
    // The SDK takes paths as bytes, so the name is converted to the encoding the file system uses.
    QByteArray localPath(const QString& name) const { return QFile::encodeName(local(name)); }
    // Names in the local folder (temporaries included).
    QStringList localEntries() const
    {
        // Hidden files are included so that a leftover temporary with a leading dot is not
        // overlooked. Folders are not listed, which lets tests create one here and still expect an
        // empty list.
        return QDir(m_dir.path() + "/local").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The SDK call takes the local path before the camera name, while load() below passes the
    // camera name first. The return value is the status; the number of bytes moved goes to result,
    // or is dropped when result is null.
    int save(const QByteArray& name, const QString& to, const char* selector = "Userfile", int64_t* result = nullptr)
    {
        int64_t r = -1;
        return ZKDeviceSaveFile(m_device, localPath(to).constData(), name.constData(), selector, result ? result : &r);
    }
    // The mirror of save(): camera name first, then the local source. The helper takes its
    // arguments in the order of the SDK call, unlike save().
    int load(const QByteArray& name, const QString& from, const char* selector = "Userfile", int64_t* result = nullptr)
    {
        int64_t r = -1;
        return ZKDeviceLoadFile(m_device, name.constData(), localPath(from).constData(), selector, result ? result : &r);
    }
    bool writeLocal(const QString& name, const QByteArray& content)
    {
        return ZkTestSupport::writeFile(local(name), content);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Logging stays off unless a test sets the variable itself before open(), as callLog()
        // does.
        qunsetenv("ZKSIM_CALL_LOG");
        ZKSimReset();
        QDir(m_dir.path() + "/local").removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + "/local"));
    }

    // Qt Test runs this after each test and data row, even when a check has ended the test early,
    // so the library is closed and the log variable cleared before the next init().
    void cleanup()
    {
        ZKLibClose();
        qunsetenv("ZKSIM_CALL_LOG");
        ZKSimReset();
        m_device = m_remote = 0;
    }

    // What the description keys make of the store and its features.
    void describedStore_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QStringList>("entries"); // FileSelector; "<none>": no such feature
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qint64>("free"); // -1: no FilesystemFreeSize
        const QStringList defaults {"Userfile", "Firmware", "UserSet1", "UserSet2"};
        // 8 << 20 is 8388608 bytes, the store's size when the description gives none. With the two
        // default files, 8388608 - 4096 - 1536 = 8382976 bytes are free.
        const qint64 mib8 = 8 << 20;
        QTest::newRow("defaults") << QByteArray() << defaults << QStringList {"userfile.dat:4096", "notes.txt:1536"}
                                  << mib8 - 4096 - 1536;
        // Names are not treated as paths: separators and ".." are plain characters. The last colon
        // splits off the size, so "with:colon:7" is a file "with:colon" of 7 bytes. The sizes add
        // up to 10 + 3 + 5 + 2 + 7 = 27.
        QTest::newRow("names taken as given")
            << QByteArray("files = ../escape.txt:10, sub/x.txt:3, a\\b:5, ..:2, with:colon:7\n") << defaults
            << QStringList {"../escape.txt:10", "sub/x.txt:3", "a\\b:5", "..:2", "with:colon:7"} << mib8 - 27;
        // An empty list is not the same as leaving the key out, which gives the two default files.
        QTest::newRow("no files") << QByteArray("files =\n") << defaults << QStringList() << mib8;
        QTest::newRow("empty file") << QByteArray("files = empty.bin:0\n") << defaults << QStringList {"empty.bin:0"}
                                    << mib8;
        // Dropped are an item without a colon, one without a name, a negative size, a size that is
        // no number, a second "good" and a blank item. The first "good" keeps its size, so 1 + 2 =
        // 3 bytes are used.
        QTest::newRow("malformed items skipped")
            << QByteArray("files = good:1, nosize, :5, bad:-3, worse:x, good:9, , tail:2\n") << defaults
            << QStringList {"good:1", "tail:2"} << mib8 - 3;
        // After a, 4000 bytes are left; b needs 5000 and is passed over, and c still gets its turn
        // and fills the store exactly.
        QTest::newRow("store size, a file too big skipped")
            << QByteArray("fileStoreSize = 10000\nfiles = a:6000, b:5000, c:4000\n") << defaults
            << QStringList {"a:6000", "c:4000"} << qint64(0);
        QTest::newRow("own selector entries")
            << QByteArray("fileSelector = Firmware, Userfile, Config\n")
            << QStringList {"Firmware", "Userfile", "Config"} << QStringList {"userfile.dat:4096", "notes.txt:1536"}
            << mib8 - 4096 - 1536;
        // Removing the selector feature does not remove the user files; the list features still
        // show them.
        QTest::newRow("no FileSelector") << QByteArray("fileSelector = none\n") << QStringList {"<none>"}
                                         << QStringList {"userfile.dat:4096", "notes.txt:1536"} << mib8 - 4096 - 1536;
        QTest::newRow("no FilesystemFreeSize") << QByteArray("filesystemFreeSize = none\n") << defaults
                                               << QStringList {"userfile.dat:4096", "notes.txt:1536"} << qint64(-1);
    }

    void describedStore()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, files);
        QFETCH(qint64, free);
        QVERIFY(open(extra));
        // The marker row checks the handle itself, because an empty enumeration alone would not
        // show that the feature is absent.
        if (entries == QStringList {"<none>"})
            QCOMPARE(feature("FileSelector"), ZK_HANDLE(0));
        else
            QCOMPARE(selectorEntries(), entries);
        QCOMPARE(listed(), files);
        if (free < 0) {
            QCOMPARE(feature("FilesystemFreeSize"), ZK_HANDLE(0));
        } else {
            QCOMPARE(intValue("FilesystemFreeSize"), free);
        }
        // Contents are the names' bytes repeated up to the size.
        for (const QString& f : files) {
            // Splits at the last colon, as a name may contain colons: "with:colon:7" gives the
            // name "with:colon" and the size 7.
            const int colon = f.lastIndexOf(':');
            const QByteArray name = f.left(colon).toUtf8();
            QCOMPARE(cameraFile("Userfile", name), pattern(name, f.mid(colon + 1).toInt()));
        }
        // The list's index stays inside it.
        const qint64 count = intValue("FilenameCount");
        // Valid indexes run from 0 to count - 1, so count itself must be refused; with two files
        // that is index 2. For an empty list the test tries 1 rather than 0.
        QCOMPARE(ZKFeatureSetValueInt64(m_remote, feature("FilenameIndex"), qMax<qint64>(count, 1), false), -1009);
    }

    void cameraWithoutFileAccess()
    {
        // The setup is done by hand because open() puts the fileAccess feature into every
        // description.
        const QString folder = m_dir.path() + "/cti";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description("features=lut\n")));
        QCOMPARE(ZKLibInit(folder.toUtf8().constData(), "", "", ""), 0);
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QVERIFY(reopen());
        QCOMPARE(feature("FilesystemFreeSize"), ZK_HANDLE(0));
        QCOMPARE(save("userfile.dat", "x"), -1014);
        // The source exists, so the refusal comes from the camera's lack of file access and not
        // from an unreadable local file, which would give -1010.
        QVERIFY(writeLocal("a.txt", "abc"));
        QCOMPARE(load("a.txt", "a.txt"), -1014);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "notes.txt", "Userfile"), -1014);
    }

    // Downloads: the camera's bytes arrive, under a user file's name or a single-file entry.
    void download_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("reported"); // the file name in the reports
        QTest::newRow("user file") << QByteArray("Userfile") << QByteArray("notes.txt") << pattern("notes.txt", 1536)
                                   << QByteArray("notes.txt");
        // Entries such as UserSet1 hold one file of their own, so no name is needed, and the
        // reports carry the entry's name instead.
        QTest::newRow("single-file entry, no name") << QByteArray("UserSet1") << QByteArray()
                                                    << pattern("UserSet1", 2048) << QByteArray("UserSet1");
        // "notes.txt" exists as a user file, so this row would get the wrong bytes if the name
        // were used despite the selector.
        QTest::newRow("single-file entry ignores the name") << QByteArray("UserSet2") << QByteArray("notes.txt")
                                                            << pattern("UserSet2", 2048) << QByteArray("UserSet2");
    }

    void download()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, reported);
        QVERIFY(open());
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        int64_t result = -1;
        QCOMPARE(save(name, "out.bin", selector.constData(), &result), 0);
        // The count of bytes moved must match the size, as well as the status being 0.
        QCOMPARE(result, int64_t(expected.size()));
        QCOMPARE(ZkTestSupport::readFile(local("out.bin")), expected);
        // The finished download is the sole file in the folder, so its temporary has been renamed
        // or removed.
        QCOMPARE(localEntries(), QStringList {"out.bin"});
        const std::vector<Report> reports = rec.take();
        QCOMPARE(Recorder::remaining(reports), expectedReports(expected.size()));
        for (const Report& r : reports) {
            QCOMPARE(r.file, reported);
            QCOMPARE(r.operation, QByteArray("Download"));
            // Reports come on the thread that called the transfer, before the call returns. That
            // is why the recorder can be emptied and checked right after save().
            QVERIFY(r.thread == std::this_thread::get_id());
        }
    }

    // Refused downloads leave no local file and make no report.
    void downloadRefused_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("result");
        // The absent file gives -1007, an entry that cannot be downloaded -1014, an unusable
        // argument -1009 and a local path that cannot be written -1010. Selectors are matched with
        // case, so "userfile" is as unknown as "Nothing".
        QTest::newRow("absent user file") << QByteArray("Userfile") << QByteArray("nothere.txt") << "out" << -1007;
        QTest::newRow("firmware") << QByteArray("Firmware") << QByteArray("fw.ge3") << "out" << -1014;
        QTest::newRow("unknown selector") << QByteArray("Nothing") << QByteArray("notes.txt") << "out" << -1009;
        QTest::newRow("selector case matters") << QByteArray("userfile") << QByteArray("notes.txt") << "out" << -1009;
        // The SDK does not create the folders of a local path.
        QTest::newRow("missing folder") << QByteArray("Userfile") << QByteArray("notes.txt") << "no/such/out" << -1010;
        QTest::newRow("empty local path") << QByteArray("Userfile") << QByteArray("notes.txt") << "" << -1009;
        QTest::newRow("a folder in the way") << QByteArray("Userfile") << QByteArray("notes.txt") << "folder" << -1010;
    }

    void downloadRefused()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, name);
        QFETCH(QString, target);
        QFETCH(int, result);
        QVERIFY(open());
        QVERIFY(QDir().mkpath(local("folder")));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        // localPath("") would still name the local folder, so the empty-path row has to bypass it
        // to pass a truly empty string.
        const QByteArray path = target.isEmpty() ? QByteArray() : localPath(target);
        // Starts at -1 so the check for 0 proves that the refused call wrote the value.
        int64_t moved = -1;
        QCOMPARE(ZKDeviceSaveFile(m_device, path.constData(), name.constData(), selector.constData(), &moved), result);
        QCOMPARE(moved, int64_t(0));
        // "folder" exists at this point but is not listed, since localEntries() names files alone.
        QCOMPARE(localEntries(), QStringList());
        QCOMPARE(rec.count(), size_t(0));
        // Null arguments and a zero handle are refused as well, and these checks run with every
        // row.
        QCOMPARE(ZKDeviceSaveFile(m_device, nullptr, "notes.txt", "Userfile", &moved), -1009);
        QCOMPARE(ZKDeviceSaveFile(m_device, localPath("x").constData(), "notes.txt", nullptr, &moved), -1009);
        QCOMPARE(ZKDeviceSaveFile(0, localPath("x").constData(), "notes.txt", "Userfile", &moved), -1006);
    }

    // Uploads add or replace a user file, replace an entry's file, and refuse what does not fit.
    void upload_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qint64>("free");
        // Must match the fileStoreSize that upload() puts into the description, as the expected
        // free space is worked out from it.
        const qint64 store = 200000;
        QTest::newRow("new user file") << QByteArray("Userfile") << QByteArray("new.bin") << 70000 << 0
                                       << QStringList {"userfile.dat:4096", "notes.txt:1536", "new.bin:70000"}
                                       << store - 4096 - 1536 - 70000;
        QTest::newRow("replaces a user file") << QByteArray("Userfile") << QByteArray("notes.txt") << 10 << 0
                                              << QStringList {"userfile.dat:4096", "notes.txt:10"} << store - 4096 - 10;
        QTest::newRow("empty user file") << QByteArray("Userfile") << QByteArray("zero") << 0 << 0
                                         << QStringList {"userfile.dat:4096", "notes.txt:1536", "zero:0"}
                                         << store - 4096 - 1536;
        // 200000 - 4096 - 1536 = 194368 bytes fit exactly; the next row asks for 194369 and is
        // refused with nothing changed.
        QTest::newRow("exactly the free space") << QByteArray("Userfile") << QByteArray("full.bin")
                                                << int(store - 4096 - 1536) << 0
                                                << QStringList {"userfile.dat:4096", "notes.txt:1536",
                                                                QString("full.bin:%1").arg(store - 4096 - 1536)}
                                                << qint64(0);
        QTest::newRow("one byte too many") << QByteArray("Userfile") << QByteArray("big.bin")
                                           << int(store - 4096 - 1536 + 1) << -1020
                                           << QStringList {"userfile.dat:4096", "notes.txt:1536"}
                                           << store - 4096 - 1536;
        // Fits because the old 4096 bytes count as free: 200000 - 1536 = 198464. The replaced file
        // also keeps its place at the head of the list.
        QTest::newRow("a replacement may use the old file's space")
            << QByteArray("Userfile") << QByteArray("userfile.dat") << int(store - 1536) << 0
            << QStringList {"userfile.dat:" + QString::number(store - 1536), "notes.txt:1536"} << qint64(0);
        // A single-file entry lies outside the user-file store, so neither the list nor the free
        // space changes.
        QTest::newRow("single-file entry") << QByteArray("UserSet1") << QByteArray("ignored") << 3000 << 0
                                           << QStringList {"userfile.dat:4096", "notes.txt:1536"}
                                           << store - 4096 - 1536;
        QTest::newRow("user file without a name") << QByteArray("Userfile") << QByteArray() << 10 << -1009
                                                  << QStringList {"userfile.dat:4096", "notes.txt:1536"}
                                                  << store - 4096 - 1536;
        QTest::newRow("unknown selector") << QByteArray("Config") << QByteArray("x") << 10 << -1009
                                          << QStringList {"userfile.dat:4096", "notes.txt:1536"} << store - 4096 - 1536;
    }

    void upload()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, name);
        QFETCH(int, size);
        QFETCH(int, result);
        QFETCH(QStringList, files);
        QFETCH(qint64, free);
        QVERIFY(open("fileStoreSize = 200000\n"));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        // The letters repeat every 23 bytes, which does not divide 65536, so a chunk that is
        // repeated or misplaced shifts the letters and fails the comparison. The 70000-byte row
        // spans two chunks.
        QByteArray content(size, '\0');
        for (int i = 0; i < size; ++i)
            content[i] = char('a' + i % 23);
        QVERIFY(writeLocal("src.bin", content));
        // Taken before the upload, so that a refused one can be shown to have left the old
        // content, or the absence of a file, as it was.
        const QByteArray before = cameraFile(selector.constData(), name);
        int64_t moved = -1;
        QCOMPARE(load(name, "src.bin", selector.constData(), &moved), result);
        // The list and the free space are checked for refused uploads too, where they must equal
        // the starting state.
        QCOMPARE(listed(), files);
        QCOMPARE(intValue("FilesystemFreeSize"), free);
        const std::vector<Report> reports = rec.take();
        if (result == 0) {
            QCOMPARE(moved, int64_t(size));
            QCOMPARE(cameraFile(selector.constData(), name), content);
            QCOMPARE(Recorder::remaining(reports), expectedReports(size));
            for (const Report& r : reports) {
                QCOMPARE(r.operation, QByteArray("Upload"));
                // For a user file the reports give the camera name; for UserSet1 they give the
                // entry, although the call passed "ignored".
                QCOMPARE(r.file, selector == "Userfile" ? name : selector);
            }
        } else {
            QCOMPARE(moved, int64_t(0));
            QCOMPARE(cameraFile(selector.constData(), name), before);
            QCOMPARE(reports.size(), size_t(0));
        }
    }

    void uploadOfUnreadableFile()
    {
        QVERIFY(open());
        QCOMPARE(load("a.txt", "missing.txt"), -1010);
        QVERIFY(QDir().mkpath(local("folder")));
        QCOMPARE(load("a.txt", "folder"), -1010);
        // The two default files are still the only ones, so a source that cannot be read adds no
        // empty entry.
        QCOMPARE(intValue("FilenameCount"), qint64(2));
    }

    // The firmware rule: a ".ge3" camera name and an image that begins with "KRVFW".
    void firmware_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("result");
        // 100005 bytes, enough for two chunks and the reports 100005, 34469, 0.
        const QByteArray image = "KRVFW" + QByteArray(100000, 'x');
        QTest::newRow("accepted") << QByteArray("camera_2.6.ge3") << image << 0;
        // The suffix is compared without regard to case, unlike the selector names.
        QTest::newRow("suffix in capitals") << QByteArray("CAMERA.GE3") << image << 0;
        QTest::newRow("other suffix") << QByteArray("camera.bin") << image << -1019;
        QTest::newRow("suffix only inside") << QByteArray("camera.ge3.bak") << image << -1019;
        // The image matches four of the five magic bytes, so a shorter comparison would wrongly
        // accept it.
        QTest::newRow("no magic") << QByteArray("camera.ge3") << QByteArray("KRVF" + QByteArray(100, 'x')) << -1019;
        QTest::newRow("empty image") << QByteArray("camera.ge3") << QByteArray() << -1019;
        // 300005 bytes against a store of 200000: firmware is not charged to the user-file space.
        QTest::newRow("larger than the user-file store") << QByteArray("big.ge3") << "KRVFW" + QByteArray(300000, 'y')
                                                         << 0;
    }

    void firmware()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, image);
        QFETCH(int, result);
        QVERIFY(open("fileStoreSize = 200000\n"));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        QVERIFY(writeLocal(QString::fromUtf8(name), image));
        QCOMPARE(load(name, QString::fromUtf8(name), "Firmware"), result);
        const std::vector<Report> reports = rec.take();
        if (result == 0) {
            // Read back with an empty name, since the Firmware entry holds a single image whatever
            // name it was sent under.
            QCOMPARE(cameraFile("Firmware", QByteArray()), image);
            QCOMPARE(Recorder::remaining(reports), expectedReports(image.size()));
            for (const Report& r : reports) {
                QCOMPARE(r.operation, QByteArray("Firmware Update"));
                // Firmware reports carry the name given in the call, unlike the other single-file
                // entries, whose reports carry the entry.
                QCOMPARE(r.file, name);
            }
        } else {
            // The camera has no readable firmware image until an update succeeds, so a refused one
            // must leave it that way.
            QCOMPARE(cameraFile("Firmware", QByteArray()), QByteArray("<none>"));
            QCOMPARE(reports.size(), size_t(0));
        }
        // The user files are not touched, and the camera resets afterwards.
        QCOMPARE(listed(), (QStringList {"userfile.dat:4096", "notes.txt:1536"}));
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature("DeviceReset"), 2000, true), 0);
    }

    void deletion()
    {
        QVERIFY(open());
        // Read first because the deletion must give back exactly the file's 4096 bytes.
        const qint64 free = intValue("FilesystemFreeSize");
        QCOMPARE(ZKDeviceDeleteFile(m_device, "userfile.dat", "Userfile"), 0);
        QCOMPARE(listed(), QStringList {"notes.txt:1536"});
        QCOMPARE(intValue("FilesystemFreeSize"), free + 4096);
        // A second deletion fails like that of a name that never existed. The single-file entries
        // below answer -1014 instead, as their files cannot be deleted.
        QCOMPARE(ZKDeviceDeleteFile(m_device, "userfile.dat", "Userfile"), -1007);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "UserSet1", "UserSet1"), -1014);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "fw.ge3", "Firmware"), -1014);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "notes.txt", "Nothing"), -1009);
        QCOMPARE(ZKDeviceDeleteFile(m_device, nullptr, "Userfile"), -1009);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "notes.txt", "Userfile"), 0);
        QCOMPARE(listed(), QStringList());
        QCOMPARE(intValue("FilenameCount"), qint64(0));
        // With the list empty, the whole 8388608 bytes are free again.
        QCOMPARE(intValue("FilesystemFreeSize"), qint64(8 << 20));
    }

    // A read-only open downloads but neither uploads nor deletes.
    void readOnlyOpen()
    {
        QVERIFY(open(QByteArray(), ZK_ACCESS_READONLY));
        QCOMPARE(save("notes.txt", "n.txt"), 0);
        // The source is readable, so -1005 can only come from the access mode.
        QVERIFY(writeLocal("a.txt", "abc"));
        QCOMPARE(load("a.txt", "a.txt"), -1005);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "notes.txt", "Userfile"), -1005);
        // (FilenameIndex is not writable on a read-only open either.)
        QCOMPARE(intValue("FilenameCount"), qint64(2));
        QCOMPARE(intValue("FilesystemFreeSize"), qint64((8 << 20) - 4096 - 1536));
    }

    // Faults keyed by the camera file: other files pass.
    void uploadFaultByCameraFile()
    {
        // Starting from an empty store, the final list shows just the uploads that got through.
        QVERIFY(open("files =\n"));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        QCOMPARE(ZKSimSetFaultEx("ZKDeviceLoadFile", "b.txt", -1010, 0), 0);
        // Each file's content is its own name, hence 5 bytes for each of them in the lists below.
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(writeLocal(n, n));
        QCOMPARE(load("a.txt", "a.txt"), 0);
        // Drops the reports of a.txt so that the count after b.txt speaks of the failed upload
        // alone.
        rec.take();
        QCOMPARE(load("b.txt", "b.txt"), -1010);
        // A failed upload reports nothing at all, whereas a failed download makes some reports
        // first; see downloadFault().
        QCOMPARE(rec.count(), size_t(0));
        QCOMPARE(load("c.txt", "c.txt"), 0);
        QCOMPARE(listed(), (QStringList {"a.txt:5", "c.txt:5"}));
        // A single-file entry's key is the entry.
        QCOMPARE(ZKSimSetFaultEx("ZKDeviceLoadFile", "UserSet1", -1005, 1), 0);
        // The fault is set for one call, so the first upload fails and the same upload then
        // succeeds.
        QCOMPARE(load("", "a.txt", "UserSet1"), -1005);
        QCOMPARE(load("", "a.txt", "UserSet1"), 0);
        QCOMPARE(ZKSimSetFaultEx("ZKDeviceDeleteFile", "c.txt", -1010, 1), 0);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "a.txt", "Userfile"), 0);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "c.txt", "Userfile"), -1010);
        // The failed deletion leaves c.txt in the list with its size, while a.txt, which the fault
        // does not name, is gone.
        QCOMPARE(listed(), QStringList {"c.txt:5"});
    }

    // A failing download stops after half its reports, never reports 0, and
    // leaves an earlier local file as it was and no temporary.
    void downloadFault_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<qint64>>("reports");
        // The number of reports is half of what expectedReports() gives, rounded down: 2 become 1
        // here, 5 become 2 for 200000 bytes, 6 become 3 for 300000, and the single 0 of an empty
        // file becomes none.
        QTest::newRow("one chunk") << 1000 << QList<qint64> {1000};
        QTest::newRow("four chunks") << 200000 << QList<qint64> {200000, 134464};
        QTest::newRow("five chunks") << 300000 << QList<qint64> {300000, 234464, 168928};
        QTest::newRow("empty") << 0 << QList<qint64>();
    }

    void downloadFault()
    {
        QFETCH(int, size);
        QFETCH(QList<qint64>, reports);
        QVERIFY(open(QString("files = big.bin:%1, other.bin:10\n").arg(size).toUtf8()));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        // An earlier file under the target name shows whether the failed download touched it.
        QVERIFY(writeLocal("big.bin", "earlier"));
        QCOMPARE(ZKSimSetFaultEx("ZKDeviceSaveFile", "big.bin", -1010, 1), 0);
        // The fault is already set but keyed to big.bin, so this download must pass without using
        // it up.
        QCOMPARE(save("other.bin", "other.bin"), 0);
        rec.take();
        int64_t moved = -1;
        QCOMPARE(save("big.bin", "big.bin", "Userfile", &moved), -1010);
        QCOMPARE(moved, int64_t(0));
        QCOMPARE(Recorder::remaining(rec.take()), reports);
        QCOMPARE(ZkTestSupport::readFile(local("big.bin")), QByteArray("earlier"));
        QCOMPARE(localEntries(), (QStringList {"big.bin", "other.bin"}));
        // The fault fired once: the next download goes through.
        QCOMPARE(save("big.bin", "big.bin"), 0);
        // The successful download replaces the earlier file, down to an empty one in the row of
        // size 0.
        QCOMPARE(ZkTestSupport::readFile(local("big.bin")), pattern("big.bin", size));
    }

    // The name read at one index of the list fails once; the others read.
    void filenameReadFault()
    {
        QVERIFY(open("files = a:1, b:2, c:3\n"));
        // The last two arguments let one matching read pass and then fail one. Each round of the
        // loop must read Filename exactly once, or the error would land on another index.
        QCOMPARE(ZKSimSetFaultAfter("ZKFeatureGetValueString", "Filename", -1010, 1, 1), 0);
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ZKFeatureSetValueInt64(m_remote, feature("FilenameIndex"), i, false), 0);
            names << QString::fromUtf8(stringValue("Filename"));
        }
        QCOMPARE(names, (QStringList {"a", "<error>", "c"}));
    }

    // The store lives as long as the library; ZKSimReset and ZKLibInit restore it.
    void lifetime()
    {
        QVERIFY(open());
        QVERIFY(writeLocal("a.txt", "abc"));
        QCOMPARE(load("a.txt", "a.txt"), 0);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "notes.txt", "Userfile"), 0);
        QCOMPARE(ZKDeviceClose(m_device), 0);
        QVERIFY(reopen());
        // An uploaded file goes to the end of the list, so a.txt follows the described file that
        // was not deleted.
        const QStringList changed {"userfile.dat:4096", "a.txt:3"};
        QCOMPARE(listed(), changed);
        const QStringList described {"userfile.dat:4096", "notes.txt:1536"};
        // The reset happens with the library and the device still open; the same handles then show
        // the described files again.
        QCOMPARE(ZKSimReset(), 0);
        QCOMPARE(listed(), described);
        QCOMPARE(cameraFile("Userfile", "notes.txt"), pattern("notes.txt", 1536));
        // Changes the store once more, so that the next comparison with the description really
        // tests ZKLibInit.
        QCOMPARE(load("a.txt", "a.txt"), 0);
        QCOMPARE(listed(), (QStringList {"userfile.dat:4096", "notes.txt:1536", "a.txt:3"}));
        ZKLibClose();
        QCOMPARE(ZKLibInit(m_ctiFolder.toUtf8().constData(), "", "", ""), 0);
        // Closing the library ended the old handles, so the interface and the device have to be
        // opened anew.
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QVERIFY(reopen());
        QCOMPARE(listed(), described);
    }

    void simFileControls()
    {
        QVERIFY(open());
        // Plants a file without a transfer. It follows the store's rules all the same: user files
        // need a name and must fit, and 9 << 20 bytes are more than the 8 << 20 available.
        QCOMPARE(ZKSimWriteCameraFile("DEV0", "Userfile", "planted.bin", "xyz", 3), 0);
        QCOMPARE(listed(), (QStringList {"userfile.dat:4096", "notes.txt:1536", "planted.bin:3"}));
        QCOMPARE(ZKSimWriteCameraFile("DEV0", "Userfile", "", "xyz", 3), -1009);
        QCOMPARE(ZKSimWriteCameraFile("DEV0", "Userfile", "huge", QByteArray(9 << 20, 'x').constData(), 9 << 20),
                 -1020);
        QCOMPARE(ZKSimWriteCameraFile("NODEV", "Userfile", "a", "x", 1), -1007);
        char small[2];
        uint64_t size = sizeof small;
        // Two bytes offered for a file of three: the call fails and sets size to what is needed,
        // the same in-and-out use of size that cameraFile() builds on.
        QCOMPARE(ZKSimReadCameraFile("DEV0", "Userfile", "planted.bin", small, &size), -1016);
        QCOMPARE(size, uint64_t(3));
        QCOMPARE(cameraFile("Userfile", "gone"), QByteArray("<none>"));
        QCOMPARE(cameraFile("UserSet2", "whatever"), pattern("UserSet2", 2048));
    }

    void callbackRegistration()
    {
        QVERIFY(open());
        Recorder a, b;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &a, &Recorder::callback), 0);
        // A callback and context pair counts once however often it is registered, so the
        // comparison below expects a single series of reports for a.
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &a, &Recorder::callback), 0); // still one
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &b, &Recorder::callback), 0);
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &a, nullptr), -1009);
        QCOMPARE(ZKDeviceRegisterFileAccessCB(0, &a, &Recorder::callback), -1006);
        QCOMPARE(save("notes.txt", "n.txt"), 0);
        QCOMPARE(Recorder::remaining(a.take()), expectedReports(1536));
        QCOMPARE(Recorder::remaining(b.take()), expectedReports(1536));
        QCOMPARE(ZKDeviceUnRegisterFileAccessCB(m_device, &b, &Recorder::callback), 0);
        // The pair is no longer registered, which is an error and not a silent success.
        QCOMPARE(ZKDeviceUnRegisterFileAccessCB(m_device, &b, &Recorder::callback), -1009);
        QCOMPARE(save("notes.txt", "n.txt"), 0);
        // The two reports of a 1536-byte file are 1536 and 0. They show that removing b left a
        // registered.
        QCOMPARE(a.take().size(), size_t(2));
        QCOMPARE(b.count(), size_t(0));
        // Another handle of the camera has callbacks of its own.
        ZK_HANDLE second = 0, secondRemote = 0;
        // The camera accepts a read-only open beside the control handle. The download through it
        // must not reach a, which was registered on m_device.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_READONLY, &second, &secondRemote), 0);
        int64_t moved = 0;
        QCOMPARE(ZKDeviceSaveFile(second, localPath("m.txt").constData(), "notes.txt", "Userfile", &moved), 0);
        QCOMPARE(a.count(), size_t(0));
        // Closing the handle drops its registrations.
        QCOMPARE(ZKDeviceClose(m_device), 0);
        QCOMPARE(ZKDeviceUnRegisterFileAccessCB(m_device, &a, &Recorder::callback), -1006);
        // The reopened device starts with no callbacks, so a stays empty although its pair was
        // never unregistered successfully.
        QVERIFY(reopen());
        QCOMPARE(save("notes.txt", "n.txt"), 0);
        QCOMPARE(a.count(), size_t(0));
    }

    void callLog()
    {
        const QString log = m_dir.path() + "/calls.log";
        QFile::remove(log);
        // Set before open(), so that the variable is in place when the library is initialised.
        qputenv("ZKSIM_CALL_LOG", log.toUtf8());
        QVERIFY(open());
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        QCOMPARE(save("notes.txt", "n.txt"), 0);
        QCOMPARE(load("copy.txt", "n.txt"), 0);
        QCOMPARE(ZKDeviceDeleteFile(m_device, "copy.txt", "Userfile"), 0);
        QCOMPARE(ZKDeviceUnRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        // The log writes handles in hexadecimal and the context as printf's %p does, so the
        // expected text is built the same way.
        const QString device = QString("device=0x%1").arg(m_device, 0, 16);
        const QString context = QString("context=%1").arg(QString::asprintf("%p", static_cast<void*>(&rec)));
        // Keeps just the device's file calls; opening the camera and other calls are logged too
        // and would otherwise break the exact comparison.
        const QStringList lines = QString::fromUtf8(ZkTestSupport::readFile(log))
                                      .split('\n')
                                      .filter(QRegularExpression("^ZKDevice\\w*File"));
        QCOMPARE(lines, (QStringList {"ZKDeviceRegisterFileAccessCB " + context + " " + device,
                                      "ZKDeviceSaveFile local=" + local("n.txt") + " file=notes.txt selector=Userfile "
                                          + device,
                                      "ZKDeviceLoadFile file=copy.txt local=" + local("n.txt") + " selector=Userfile "
                                          + device,
                                      "ZKDeviceDeleteFile file=copy.txt selector=Userfile " + device,
                                      "ZKDeviceUnRegisterFileAccessCB " + context + " " + device}));
    }

    // Transfers on two threads at once: each thread gets the reports of its own file.
    void concurrentTransfers()
    {
        QVERIFY(open("files = one.bin:300000, two.bin:200000\nfileStoreSize = 4000000\n"));
        Recorder rec;
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        QVERIFY(writeLocal("up.bin", QByteArray(250000, 'u')));
        const QByteArray up = localPath("up.bin");
        // The workers only count failures, and the checks are made on the test's thread after both
        // have ended.
        std::atomic<int> failures {0};
        // Each thread writes its own slot, and the slots are read after the joins, so they need no
        // lock.
        std::thread::id ids[2];
        auto run = [&](int which) {
            ids[which] = std::this_thread::get_id();
            for (int round = 0; round < 20; ++round) {
                int64_t moved = 0;
                const QByteArray path = localPath(QString("t%1.bin").arg(which));
                // One thread downloads one.bin while the other uploads up.bin, both through the
                // same device handle and callback. From the second round on, each replaces its own
                // earlier result.
                const int rc = which == 0 ? ZKDeviceSaveFile(m_device, path.constData(), "one.bin", "Userfile", &moved)
                                          : ZKDeviceLoadFile(m_device, "up.bin", up.constData(), "Userfile", &moved);
                if (rc != 0)
                    ++failures;
            }
        };
        std::thread t0(run, 0), t1(run, 1);
        t0.join();
        t1.join();
        QCOMPARE(failures.load(), 0);
        const std::vector<Report> all = rec.take();
        // Sorting the reports by thread undoes the interleaving. Within one thread, 20 complete
        // series must follow each other without a gap or a foreign file name.
        for (int which = 0; which < 2; ++which) {
            std::vector<Report> mine;
            for (const Report& r : all)
                if (r.thread == ids[which])
                    mine.push_back(r);
            QList<qint64> expected;
            for (int round = 0; round < 20; ++round)
                expected += expectedReports(which == 0 ? 300000 : 250000);
            QCOMPARE(Recorder::remaining(mine), expected);
            for (const Report& r : mine)
                QCOMPARE(r.file, QByteArray(which == 0 ? "one.bin" : "up.bin"));
        }
        // 300000 bytes make 6 reports and 250000 make 5, so 220 in all. The total also catches a
        // report made on a third thread, which the loop above would pass over.
        QCOMPARE(int(all.size()), 20 * (6 + 5));
        QCOMPARE(ZkTestSupport::readFile(local("t0.bin")), pattern("one.bin", 300000));
        QCOMPARE(cameraFile("Userfile", "up.bin"), QByteArray(250000, 'u'));
    }

    // The list features read consistent values while another thread changes the store.
    void listReadsDuringChanges()
    {
        QVERIFY(open());
        QVERIFY(writeLocal("x.bin", QByteArray(1000, 'x')));
        // Taken before the other thread starts: the two default files are in place and x.bin is
        // not.
        const qint64 free = intValue("FilesystemFreeSize");
        std::atomic<bool> done {false};
        std::atomic<int> failures {0};
        std::thread changer([&] {
            const QByteArray path = localPath("x.bin");
            int64_t moved = 0;
            for (int i = 0; i < 200; ++i)
                if (ZKDeviceLoadFile(m_device, "x.bin", path.constData(), "Userfile", &moved) != 0
                    || ZKDeviceDeleteFile(m_device, "x.bin", "Userfile") != 0)
                    ++failures;
            // Set last, so the reading loop goes on for as long as the store is still changing.
            done = true;
        });
        int reads = 0;
        // The second condition makes at least one pass even if the other thread finishes before
        // the loop begins.
        while (!done.load() || reads == 0) {
            const qint64 count = intValue("FilenameCount");
            const qint64 f = intValue("FilesystemFreeSize");
            // Count and free space are read by separate calls and may belong to different moments,
            // so each is checked against its own two possible values and not against the other.
            QVERIFY2(count == 2 || count == 3, qPrintable(QString::number(count)));
            QVERIFY2(f == free || f == free - 1000, qPrintable(QString::number(f)));
            // x.bin is appended after the two default files, so index 1 stays valid and keeps
            // naming notes.txt throughout.
            QCOMPARE(ZKFeatureSetValueInt64(m_remote, feature("FilenameIndex"), 1, false), 0);
            QCOMPARE(stringValue("Filename"), QByteArray("notes.txt"));
            // x.bin can vanish before the index is set, which refuses it, or between that and the
            // read. In the second case the read has to succeed with an empty string, because
            // "<error>" would fail the check below.
            const QByteArray third = (ZKFeatureSetValueInt64(m_remote, feature("FilenameIndex"), 2, false) == 0)
                ? stringValue("Filename")
                : QByteArray();
            QVERIFY2(third.isEmpty() || third == "x.bin", third.constData());
            ++reads;
        }
        changer.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(listed(), (QStringList {"userfile.dat:4096", "notes.txt:1536"}));
    }

    // Unregistering from another thread waits for the callback in flight;
    // no report reaches it afterwards.
    void unregisterWaitsForCallback()
    {
        // 400000 bytes would make eight reports, so the single one counted at the end shows that
        // unregistering took effect during the transfer.
        QVERIFY(open("files = slow.bin:400000\n"));
        Recorder rec;
        std::atomic<bool> entered {false}, unregistered {false}, returnedWhileRunning {false};
        Gate release;
        rec.hook = [&](const Report&) {
            // exchange() returns the old value, so the first report goes on to wait and any later
            // one would return at once.
            if (entered.exchange(true))
                return;
            // Hold the first report until released; unregistering must not return meanwhile.
            release.wait(std::chrono::seconds(30));
            // Read while the callback is still running: if the flag is set here, unregistering
            // returned too early.
            if (unregistered.load())
                returnedWhileRunning = true;
        };
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        // Starts at a value other than success, so a transfer that never ran cannot pass as one
        // that did.
        int transfer = 1;
        // The callback blocks the thread that makes the transfer, so save() needs a thread of its
        // own.
        std::thread saver([&] { transfer = save("slow.bin", "slow.bin"); });
        // Unregistering may start only once a callback is in flight; before that there would be
        // nothing to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(entered.load(), 30000);
        std::atomic<bool> unregistering {false};
        int unregisterResult = 1;
        std::thread remover([&] {
            unregistering = true;
            unregisterResult = ZKDeviceUnRegisterFileAccessCB(m_device, &rec, &Recorder::callback);
            // Set after the call returns, so this flag marks the end of unregistering and the one
            // above it marks the start.
            unregistered = true;
        });
        QTRY_VERIFY(unregistering.load());
        // Give a faulty unregister every chance to return while the callback runs.
        QVERIFY(!QTest::qWaitFor([&] { return unregistered.load(); }, 200));
        // The callback has to be released before the joins, as both threads are waiting for it to
        // return.
        release.open();
        remover.join();
        saver.join();
        QCOMPARE(unregisterResult, 0);
        QCOMPARE(transfer, 0);
        QVERIFY(!returnedWhileRunning.load());
        // Only the first report came; the rest of the transfer reported to nobody.
        QCOMPARE(rec.count(), size_t(1));
        QCOMPARE(ZkTestSupport::readFile(local("slow.bin")).size(), 400000);
    }

    // A callback may unregister itself; the transfer goes on.
    void callbackUnregistersItself()
    {
        QVERIFY(open("files = f.bin:200000\n"));
        Recorder rec;
        ZK_HANDLE device = m_device;
        // Here unregistering happens on the thread that runs the callback. Waiting for the
        // callback in flight, as another thread does, would mean waiting for itself for ever.
        rec.hook = [&](const Report&) { ZKDeviceUnRegisterFileAccessCB(device, &rec, &Recorder::callback); };
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        QCOMPARE(save("f.bin", "f.bin"), 0);
        // 200000 bytes would make five reports; the first removes the callback and the download
        // still completes.
        QCOMPARE(rec.count(), size_t(1));
    }

    // Closing the device during a slow transfer ends it with -1012; nothing arrives.
    void closeDuringTransfer_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("download") << false;
        QTest::newRow("upload") << true;
    }

    void closeDuringTransfer()
    {
        QFETCH(bool, upload);
        // 600000 bytes are ten chunks, each slowed a little, so plenty of the transfer remains
        // after the first report.
        QVERIFY(open("files = slow.bin:600000\nfileChunkDelayMs = 1\n"));
        // Written for the download row as well, so both rows expect the same single file in the
        // local folder.
        QVERIFY(writeLocal("src.bin", QByteArray(600000, 's')));
        Recorder rec;
        const ZK_HANDLE device = m_device;
        std::atomic<bool> first {false};
        std::atomic<bool> goneInReport {false};
        // The first report waits until the handle is gone, so the close falls inside the transfer.
        // The close waits for this report to return, so only the SDK can tell when the handle
        // ended: ask it until it does.
        rec.hook = [&](const Report&) {
            // Lets the first report through to the wait; a later one would return at once and be
            // seen in the count.
            if (first.exchange(true))
                return;
            // This runs on the transfer's thread and holds it at its first report. Once
            // ZKDeviceGetInfo fails, the handle has ended and the transfer resumes with its device
            // gone.
            goneInReport = waitUntil(
                [device] {
                    ZK_DEVICE_INFO info {};
                    return ZKDeviceGetInfo(device, &info) != 0;
                },
                std::chrono::seconds(30));
        };
        QCOMPARE(ZKDeviceRegisterFileAccessCB(m_device, &rec, &Recorder::callback), 0);
        int result = 1;
        std::thread worker([&] { result = upload ? load("new.bin", "src.bin") : save("slow.bin", "slow.bin"); });
        // The close must not come before the transfer has reached its first report, or it would
        // not interrupt anything.
        QTRY_VERIFY_WITH_TIMEOUT(first.load(), 30000);
        QCOMPARE(ZKDeviceClose(m_device), 0);
        worker.join();
        QVERIFY(goneInReport.load());
        QCOMPARE(result, -1012);
        // Ending the handle also ends the reporting: nothing follows the first report, not even a
        // final 0.
        QCOMPARE(rec.count(), size_t(1));
        // A broken download leaves neither slow.bin nor a temporary behind.
        QCOMPARE(localEntries(), QStringList {"src.bin"});
        QVERIFY(reopen());
        // A broken upload leaves no new.bin on the camera, and slow.bin keeps its size in both
        // rows.
        QCOMPARE(listed(), QStringList {"slow.bin:600000"});
    }
};

// Runs the tests with a QCoreApplication, so no display is needed and the QTRY waits still have an
// event loop.
QTEST_GUILESS_MAIN(tst_ZkFiles)
#include "tst_ZkFiles.moc"
