/*
 * Checks loading, initialising, closing and logging through the run-time binding to the SDK, with
 * a simulated library in its place. Environment variables steer the cases: KRV_SDK_BIN_64 chooses
 * the folder the library is loaded from, ZKSIM_FAULTS makes its init fail with a given code, and
 * ZKSIM_CALL_LOG names a file that records calls. The tests share this environment and the single
 * ZebSdkLibrary instance, so a test sets its variables before zkInitSdk(), and cleanup() closes
 * the SDK and resets the loading and fault variables afterwards. Guarded calls made while nothing
 * is loaded are expected to answer -1003.
 */
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// The run-time binding over the simulated SDK and its test variants.
class tst_ZebSdkBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadFailsWithoutLibrary_data();
    void loadFailsWithoutLibrary();
    void pathTooLongFails();
    void libraryMissingRequiredFunctionIsRefused();
    void libraryWithoutStreamInfoWorks();
    void initFailureMessages_data();
    void initFailureMessages();
    void failedInitCanBeRetriedOnTheLoadedLibrary();
    void initTwiceReturnsFalseWithoutMessage();
    void initCloseInitAgain();
    void guardedFunctionsReturnNotLoadedAfterClose();
    void genicamFoldersDefaultUnderProgramFolder();
    void genicamFoldersFromEnvironment();
    void genicamFolderEachFromItsOwnVariable_data();
    void genicamFolderEachFromItsOwnVariable();
    void logTraceWritesPercentLiterally();
    void logTraceCutsAt8191Characters();

private:
    QString sdkLogFile();
    // One folder serves the whole run, so tests that write here use file names of their own or
    // remove the old file first.
    QTemporaryDir m_tmp;
};

void tst_ZebSdkBinding::init()
{
    QVERIFY(m_tmp.isValid());
    // A library left initialised by the previous test would make zkInitSdk() return false, as
    // initTwiceReturnsFalseWithoutMessage() shows.
    QVERIFY(!ZebSdkLibrary::instance().initialised);
}

void tst_ZebSdkBinding::cleanup()
{
    // Runs after every test and data row, also after a failed one, so it meets the SDK
    // initialised, failed or not loaded at all, and must cope with each.
    zkCloseSdk(ZebSdkLibrary::instance());
    QVERIFY(!ZebSdkLibrary::instance().initialised);
    qunsetenv("ZKSIM_FAULTS");
    // The loading tests unset this variable or point it elsewhere; the next test needs the regular
    // simulated library again.
    qputenv("KRV_SDK_BIN_64", zebTestBinDir().toLocal8Bit());
}

void tst_ZebSdkBinding::loadFailsWithoutLibrary_data()
{
    QTest::addColumn<bool>("unset");
    QTest::addColumn<QString>("folder");
    QTest::newRow("variable unset") << true << QString();
    QTest::newRow("folder without library") << false << QDir::tempPath();
    QTest::newRow("folder does not exist") << false << QStringLiteral("/no/such/folder");
}

void tst_ZebSdkBinding::loadFailsWithoutLibrary()
{
    QFETCH(bool, unset);
    QFETCH(QString, folder);
    if (unset)
        qunsetenv("KRV_SDK_BIN_64");
    else
        qputenv("KRV_SDK_BIN_64", folder.toLocal8Bit());

    // The catcher must exist before zkInitSdk(), since the failure puts up a message box that
    // nobody else would close.
    ZebMessageBoxCatcher boxes;
    QVERIFY(!zkInitSdk(ZebSdkLibrary::instance(), QString()));
    QVERIFY(!zkIsLibraryLoaded());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Failed to load SDK !     ")});
    // The start value 7 must survive: a refused call returns its code without writing to the
    // output argument.
    uint32_t count = 7;
    QCOMPARE(ZKLibSystemGetCount(&count), -1003);
    QCOMPARE(count, 7u);
}

void tst_ZebSdkBinding::pathTooLongFails()
{
    // PATH_MAX counts the terminating null, so a folder name of that length already leaves no
    // room, even before a file name is added. zkLoadLibrary() is called directly to see its code.
    qputenv("KRV_SDK_BIN_64", QByteArray(PATH_MAX, 'a'));
    QCOMPARE(zkLoadLibrary(), -1001);
    QVERIFY(!zkIsLibraryLoaded());
}

void tst_ZebSdkBinding::libraryMissingRequiredFunctionIsRefused()
{
    qputenv("KRV_SDK_BIN_64", (zebTestBinDir() + "/variants/missing_function").toLocal8Bit());
    ZebMessageBoxCatcher boxes;
    QVERIFY(!zkInitSdk(ZebSdkLibrary::instance(), QString()));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Failed to load SDK !     ")});
    QVERIFY(!zkIsLibraryLoaded());

    // Nothing stays bound: every guarded function answers -1003.
    uint32_t count = 0;
    ZK_HANDLE handle = 0;
    ZK_STREAM_INFO streamInfo;
    QCOMPARE(ZKLibSystemGetCount(&count), -1003);
    QCOMPARE(ZKLibSystemOpen(0, &handle), -1003);
    QCOMPARE(ZKStreamGetInfo(1, &streamInfo), -1003);
    QCOMPARE(ZKEventKill(1, 1), -1003);
    QCOMPARE(ZKLogSetGlobalDebugLevel(2), -1003);
    QCOMPARE(ZebLogTrace(ZebLogError, "%s", "lost"), -1003);
}

void tst_ZebSdkBinding::libraryWithoutStreamInfoWorks()
{
    qputenv("KRV_SDK_BIN_64", (zebTestBinDir() + "/variants/no_streaminfo").toLocal8Bit());
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    QVERIFY(zkIsLibraryLoaded());
    ZK_STREAM_INFO streamInfo;
    // ZKStreamGetInfo() is optional: without it loading still succeeds, and this call answers
    // -1003 while ZKLibSystemGetCount() below works.
    QCOMPARE(ZKStreamGetInfo(1, &streamInfo), -1003);
    uint32_t count = 99;
    QCOMPARE(ZKLibSystemGetCount(&count), 0);
    QCOMPARE(count, 0u); // no producer on an empty search path
}

void tst_ZebSdkBinding::initFailureMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("-2008") << -2008 << QStringLiteral("Failed to load Genicam !   ");
    QTest::newRow("-2009") << -2009 << QStringLiteral("Invalid Genicam cache dir !   ");
    QTest::newRow("-1004") << -1004 << QStringLiteral("Failed to load SDK: Resource in use !    ");
    QTest::newRow("-1001") << -1001 << QStringLiteral("Failed to load SDK !     ");
    QTest::newRow("-1010") << -1010 << QStringLiteral("Failed to load SDK !     ");
}

void tst_ZebSdkBinding::initFailureMessages()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    qputenv("ZKSIM_FAULTS", "init=" + QByteArray::number(code));
    ZebMessageBoxCatcher boxes;
    QVERIFY(!zkInitSdk(ZebSdkLibrary::instance(), QString()));
    QCOMPARE(boxes.texts(), QStringList{text});
    QCOMPARE(boxes.titles(), QStringList{QString()});
    QVERIFY(!ZebSdkLibrary::instance().initialised);
    QVERIFY(zkIsLibraryLoaded()); // a failed init keeps the library loaded
}

void tst_ZebSdkBinding::failedInitCanBeRetriedOnTheLoadedLibrary()
{
    {
        ZebMessageBoxCatcher boxes;
        qputenv("ZKSIM_FAULTS", "init=-2009");
        QVERIFY(!zkInitSdk(ZebSdkLibrary::instance(), QString()));
        QCOMPARE(boxes.texts().size(), 1);
    }
    QVERIFY(zkIsLibraryLoaded());
    // With the fault still set, the retry would fail with -2009 again.
    qunsetenv("ZKSIM_FAULTS");
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    QVERIFY(ZebSdkLibrary::instance().initialised);
}

void tst_ZebSdkBinding::initTwiceReturnsFalseWithoutMessage()
{
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    ZebMessageBoxCatcher boxes;
    QVERIFY(!zkInitSdk(ZebSdkLibrary::instance(), QString()));
    // Runs the event loop for 60 ms, so that a box shown with a delay would still be caught before
    // the list is checked.
    QTest::qWait(60);
    QVERIFY(boxes.texts().isEmpty());
    QVERIFY(ZebSdkLibrary::instance().initialised);
}

void tst_ZebSdkBinding::initCloseInitAgain()
{
    const QString cti = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
    for (int round = 0; round < 3; ++round) {
        QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), cti));
        uint32_t count = 0;
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QCOMPARE(count, 3u);
        zkCloseSdk(ZebSdkLibrary::instance());
        QVERIFY(!zkIsLibraryLoaded());
    }
}

void tst_ZebSdkBinding::guardedFunctionsReturnNotLoadedAfterClose()
{
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    zkCloseSdk(ZebSdkLibrary::instance());
    uint32_t count = 0;
    QCOMPARE(ZKLibSystemGetCount(&count), -1003);
    // Handle 1 was not opened by this test; the answer is -1003 because the missing library counts
    // before the handle does.
    QCOMPARE(ZKDeviceClose(1), -1003);
    QCOMPARE(ZebLogTrace(ZebLogError, "%s", "after close"), -1003);
    zkCloseSdk(ZebSdkLibrary::instance()); // closing twice is harmless
}

void tst_ZebSdkBinding::genicamFoldersDefaultUnderProgramFolder()
{
    const QString callLog = m_tmp.filePath(QStringLiteral("calls-default.log"));
    ZebScopedEnv log("ZKSIM_CALL_LOG", callLog.toLocal8Bit());
    // Given a name alone, ZebScopedEnv takes the variable away. All three must be absent, or a
    // setting from the caller's environment would replace the defaults under test.
    ZebScopedEnv root("KRV_GENICAM_ROOT");
    ZebScopedEnv cache("KRV_GENICAM_CACHE");
    ZebScopedEnv cl("KRV_GENICAM_CLPROTOCOL");
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QStringLiteral("/a;/b")));

    const QStringList lines = zebReadLines(callLog).filter(QStringLiteral("ZKLibInit"));
    QCOMPARE(lines.size(), 1);
    const QString app = QCoreApplication::applicationDirPath();
    QVERIFY2(lines.first().contains(QStringLiteral("/a;/b")), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(app + "/GeniCam"), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(app + "/cache"), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(app + "/CLProtocol"), qPrintable(lines.first()));
    // The whole line: search path, then root, cache and CL-protocol folder.
    QCOMPARE(lines.first(), "ZKLibInit path=/a;/b root=" + app + "/GeniCam cache=" + app
                                + "/cache clprotocol=" + app + "/CLProtocol");
}

void tst_ZebSdkBinding::genicamFoldersFromEnvironment()
{
    const QString callLog = m_tmp.filePath(QStringLiteral("calls-env.log"));
    ZebScopedEnv log("ZKSIM_CALL_LOG", callLog.toLocal8Bit());
    ZebScopedEnv root("KRV_GENICAM_ROOT", "/opt/gc/root");
    ZebScopedEnv cache("KRV_GENICAM_CACHE", "/var/gc/cache");
    ZebScopedEnv cl("KRV_GENICAM_CLPROTOCOL", "/opt/gc/clp");
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));

    const QStringList lines = zebReadLines(callLog).filter(QStringLiteral("ZKLibInit"));
    QCOMPARE(lines.size(), 1);
    for (const char* folder : {"/opt/gc/root", "/var/gc/cache", "/opt/gc/clp"})
        QVERIFY2(lines.first().contains(QLatin1String(folder)), qPrintable(lines.first()));
    // The default root ends in /GeniCam, so this word would betray a default folder used beside or
    // instead of the one set.
    QVERIFY(!lines.first().contains(QStringLiteral("GeniCam")));
    QCOMPARE(lines.first(),
             QStringLiteral("ZKLibInit path= root=/opt/gc/root cache=/var/gc/cache clprotocol=/opt/gc/clp"));
}

// One variable set, the other two folders default under the program folder.
void tst_ZebSdkBinding::genicamFolderEachFromItsOwnVariable_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("clProtocol");
    const QString app = QCoreApplication::applicationDirPath();
    QTest::newRow("root") << QByteArray("KRV_GENICAM_ROOT") << "/env/folder" << app + "/cache"
                          << app + "/CLProtocol";
    QTest::newRow("cache") << QByteArray("KRV_GENICAM_CACHE") << app + "/GeniCam" << "/env/folder"
                           << app + "/CLProtocol";
    QTest::newRow("clprotocol") << QByteArray("KRV_GENICAM_CLPROTOCOL") << app + "/GeniCam"
                                << app + "/cache" << "/env/folder";
}

void tst_ZebSdkBinding::genicamFolderEachFromItsOwnVariable()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, root);
    QFETCH(QString, cache);
    QFETCH(QString, clProtocol);
    // The variable's name gives each row a log file of its own, which keeps the init lines of
    // earlier rows out of the count below.
    const QString callLog = m_tmp.filePath(QStringLiteral("calls-one-%1.log").arg(QString::fromLatin1(variable)));
    ZebScopedEnv log("ZKSIM_CALL_LOG", callLog.toLocal8Bit());
    ZebScopedEnv unsetRoot("KRV_GENICAM_ROOT");
    ZebScopedEnv unsetCache("KRV_GENICAM_CACHE");
    ZebScopedEnv unsetCl("KRV_GENICAM_CLPROTOCOL");
    // Must come after the three lines that unset: the variable under test is among them, and the
    // opposite order would remove its value again.
    ZebScopedEnv set(variable.constData(), "/env/folder");
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QStringLiteral("/p")));

    const QStringList lines = zebReadLines(callLog).filter(QStringLiteral("ZKLibInit"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), "ZKLibInit path=/p root=" + root + " cache=" + cache + " clprotocol=" + clProtocol);
}

// Starts a fresh log file in the shared folder and returns its path. The SDK must be initialised
// first, as the logging calls go through the binding; the tests switch file logging off again
// before they read the file.
QString tst_ZebSdkBinding::sdkLogFile()
{
    const QString path = m_tmp.filePath(QStringLiteral("trace.log"));
    QFile::remove(path);
    ZKLogSetGlobalDebugLevel(0x2 | 0x4 | 0x8);
    // The pointer comes from a temporary byte array, so it is valid only until this call returns.
    ZKLogEnableFileLogging(true, QFile::encodeName(path).constData());
    return path;
}

void tst_ZebSdkBinding::logTraceWritesPercentLiterally()
{
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    const QString path = sdkLogFile();
    // The format takes two strings, and the second one holds %d%s%n. If the finished text served
    // as a format again, these would read arguments that do not exist, and %n would write through
    // one of them.
    QCOMPARE(ZebLogTrace(ZebLogError, "%s Feature not found:%s", "ZebTest::run", "Gain%d%s%n"), 0);
    ZKLogEnableFileLogging(false, "");
    const QStringList lines = zebReadLines(path);
    QCOMPARE(lines.filter(QStringLiteral("ZebTest::run Feature not found:Gain%d%s%n")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("Zebrant2")).size(), 1);
}

void tst_ZebSdkBinding::logTraceCutsAt8191Characters()
{
    QVERIFY(zkInitSdk(ZebSdkLibrary::instance(), QString()));
    const QString path = sdkLogFile();
    const QByteArray longText(10000, 'x');
    // The cut is no error: the call still returns 0, and 10000 - 8191 = 1809 characters are
    // dropped.
    QCOMPARE(ZebLogTrace(ZebLogError, "%s", longText.constData()), 0);
    ZKLogEnableFileLogging(false, "");
    const QStringList lines = zebReadLines(path).filter(QStringLiteral("xxxx"));
    QCOMPARE(lines.size(), 1);
    const QString& line = lines.first();
    const int first = line.indexOf(QLatin1Char('x'));
    const int last = line.lastIndexOf(QLatin1Char('x'));
    // Counts both ends, hence the + 1: with the first x at 20, the last must be at 8210. This
    // measures the text alone, whatever the log puts around it, provided that holds no x.
    QCOMPARE(last - first + 1, 8191);
}

QTEST_MAIN(tst_ZebSdkBinding)
#include "tst_ZebSdkBinding.moc"
