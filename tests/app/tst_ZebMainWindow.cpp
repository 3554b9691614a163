/*
 * Starts the main window under varied environment variables, arguments, stored settings and
 * injected faults, then checks what start-up did. The evidence comes from the simulated SDK's call
 * log, the caught message boxes, the camera managers and the window's own state. The SDK library,
 * the settings document, the environment and the application style are shared by the whole
 * process, so init() gives each run a new log and cleanup() puts the rest back. Tests that need an
 * untouched process start themselves again in a child and do their checks there.
 */
#include "ZebApplicationSetup.h"
#include "ZebCameraManager.h"
#include "ZebDiscoveryWidget.h"
#include "ZebMainWindow.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebOwnProcess.h"
#include "ZebUtil.h"
#include "ZebSdkLibrary.h"
#include "ZebTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Start-up and shut-down of the main window over the simulated SDK.
class tst_ZebMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Comes first: needs the process's first transport-layer settings document.
    void defaultScanOfFourProducersWithoutSettingsFile();
    void queuedValueTypesAreRegistered_data();
    void queuedValueTypesAreRegistered();

    void initFailsWithoutSdk();
    void initFailureOfSdkShowsItsText();
    void titleAfterInit();
    void winStyleSelectsWindowsStyle();
    void tcpPortArgument_data();
    void tcpPortArgument();
    void searchPathHandedToSdk_data();
    void searchPathHandedToSdk();
    void transportLayersListedInSdkOrder();
    void noProducerIsLoggedAndStartUpGoesOn();
    void closingUnloadsSdkAndInitWorksAgain();
    void defaultScanCreatesOneManagerPerProducer();
    void producerEnabledTwiceGetsTwoManagers();
    void unreadableTransportLayerDoesNotShiftManagers();
    void unusableTransportLayerSettings_data();
    void unusableTransportLayerSettings();

private:
    // Reads the log file afresh on each call, so a list taken earlier does not contain SDK calls
    // made since.
    QStringList callLog() const { return zebReadLines(m_callLog); }
    QTemporaryDir m_tmp;
    QString m_callLog;
    // Counts finished runs, data rows included, since cleanup() raises it; zero means that no
    // earlier test has touched the process state.
    int m_testsRun = 0;
};

void tst_ZebMainWindow::initTestCase()
{
    // Done once before the tests; queuedValueTypesAreRegistered() later looks the types up by
    // name.
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
}

void tst_ZebMainWindow::init()
{
    // Qt Test calls init() for each data row too, so the number goes up per row and counts of
    // logged calls never include those of an earlier run.
    static int round = 0;
    m_callLog = m_tmp.filePath(QStringLiteral("calls-%1.log").arg(++round));
    // Must be set before a window loads the SDK, so that the calls made during start-up go into
    // this run's log.
    qputenv("ZKSIM_CALL_LOG", m_callLog.toLocal8Bit());
}

void tst_ZebMainWindow::cleanup()
{
    ++m_testsRun;
    // Replaces settings stored by tests such as producerEnabledTwiceGetsTwoManagers(), so that the
    // next run begins with the default entries.
    ZebUtil::createDefaultTLSettings(ZebUtil::tlSettingsDocument());
    // Some tests end with the library still loaded, for example after a failed init; closing it
    // here lets the next run load it anew.
    zkCloseSdk(ZebSdkLibrary::instance());
    qunsetenv("ZKSIM_FAULTS");
    // Undoes the style switch made by winStyleSelectsWindowsStyle(), as the style belongs to the
    // application and outlives the window.
    QApplication::setStyle(QStringLiteral("fusion"));
}

// A producer folder with the files zk_gev_tl.cti, zk_u3v_tl.cti, coaxlink.cti
// and other.cti and no tl_settings.xml: the default file lists all four, the
// two own producers and coaxlink.cti (built-in preferred entry) enabled, and
// start-up makes a camera manager for each of those three.
void tst_ZebMainWindow::defaultScanOfFourProducersWithoutSettingsFile()
{
    // Needs the first transport-layer settings document of a process: runs in one of its own.
    if (!ZebOwnProcess::isChild()) {
        // The parent only reports whether the child passed; the child enters this same function,
        // finds isChild() true and carries on below.
        QVERIFY(ZebOwnProcess::run(QTest::currentTestFunction()));
        return;
    }
    // Proves that no other test ran earlier in the child, so the settings document used below is
    // still the first one.
    QCOMPARE(m_testsRun, 0);
    const QString shipped = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
    QTemporaryDir producers;
    QVERIFY(producers.isValid());
    const QString folder = producers.path();
    // The last two are copies of one producer under different names, so a difference in their
    // enabled state can only come from the file name.
    const QList<QPair<QString, QString>> copies = {
        {"zk_gev_tl.cti", "zk_gev_tl.cti"},
        {"zk_u3v_tl.cti", "zk_u3v_tl.cti"},
        {"zk_cl_tl.cti", "coaxlink.cti"},
        {"zk_cl_tl.cti", "other.cti"},
    };
    for (const auto& copy : copies)
        QVERIFY2(QFile::copy(shipped + "/" + copy.first, folder + "/" + copy.second), qPrintable(copy.second));
    // Set before the window exists, because init() builds both the default settings and the SDK
    // search path from this variable.
    ZebScopedEnv path("GENICAM_GENTL64_PATH", folder.toLocal8Bit());
    // A file left from before would be read instead of the defaults being written.
    QFile::remove(ZebUtil::tlSettingsFilePath());
    QVERIFY(!QFile::exists(ZebUtil::tlSettingsFilePath()));

    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));

    // The written defaults (the order within the folder is not fixed).
    QDomDocument document;
    // A non-empty start value shows that updateTLSettings() really overwrites the string; an empty
    // one would pass the check even if left alone.
    QString additional = QStringLiteral("unchanged");
    ZebTLSettingsEntryList entries;
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    QCOMPARE(additional, QString());
    QStringList written;
    for (const ZebTLSettingsEntry& entry : entries)
        written << entry.name + " " + entry.path + (entry.enabled ? " enabled" : " disabled");
    // Sorting removes the folder order from the comparison; each line still ties name, path and
    // enabled state together.
    written.sort();
    QCOMPARE(written, (QStringList{"coaxlink.cti " + folder + "/coaxlink.cti enabled",
                                   "other.cti " + folder + "/other.cti disabled",
                                   "zk_gev_tl.cti " + folder + "/zk_gev_tl.cti enabled",
                                   "zk_u3v_tl.cti " + folder + "/zk_u3v_tl.cti enabled"}));

    const QStringList inits = callLog().filter(QStringLiteral("ZKLibInit"));
    QCOMPARE(inits.size(), 1);
    QVERIFY2(inits.first().startsWith("ZKLibInit path=" + folder + " root="), qPrintable(inits.first()));
    // Four queries for three managers: the disabled other.cti is queried as well, and the enabled
    // state only decides who gets a manager.
    QCOMPARE(callLog().filter(QStringLiteral("ZKLibSystemGetInfo")).size(), 4);

    QCOMPARE(window.cameraManagers().size(), 3);
    QStringList files;
    for (ZebCameraManager* manager : window.cameraManagers()) {
        QVERIFY(manager->systemHandle() != 0);
        files << QString::fromUtf8(manager->tlInfo().fullPath);
    }
    // Compared without sorting, so the order of the managers counts here, unlike that of the
    // written entries.
    QCOMPARE(files, (QStringList{folder + "/coaxlink.cti", folder + "/zk_gev_tl.cti", folder + "/zk_u3v_tl.cti"}));
}

void tst_ZebMainWindow::initFailsWithoutSdk()
{
    // Without a value the helper removes the variable for the length of this scope, which leaves
    // the SDK library impossible to find.
    ZebScopedEnv noSdk("KRV_SDK_BIN_64");
    // Created before init(), so that the error box is caught and its text recorded.
    ZebMessageBoxCatcher boxes;
    std::unique_ptr<ZebMainWindow> window(new ZebMainWindow);
    QVERIFY(!window->init({QStringLiteral("Zebrant64")}));
    // The trailing blanks belong to the message and take part in the comparison.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Failed to load SDK !     ")});
    QVERIFY(!window->isInitCompleted());
    QVERIFY(!window->isVisible());
    QVERIFY(!ZebSdkLibrary::instance().initialised);
}

void tst_ZebMainWindow::initFailureOfSdkShowsItsText()
{
    // Here the library loads but its initialisation returns -2008, so the user gets a different
    // text from the one for a library that cannot be loaded.
    ZebScopedEnv fault("ZKSIM_FAULTS", "init=-2008");
    ZebMessageBoxCatcher boxes;
    std::unique_ptr<ZebMainWindow> window(new ZebMainWindow);
    QVERIFY(!window->init({QStringLiteral("Zebrant64")}));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Failed to load Genicam !   ")});
    // The window is destroyed first to show that its destructor does not unload the library after
    // a failed init; cleanup() does that.
    window.reset();
    QVERIFY(zkIsLibraryLoaded()); // stays loaded after a failed init
}

void tst_ZebMainWindow::titleAfterInit()
{
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    QVERIFY(window.isInitCompleted());
    QCOMPARE(window.windowTitle(), QStringLiteral("Zebrant 2.5.16.3209"));
    QVERIFY(window.mdiArea());
    QCOMPARE(QApplication::style()->objectName().toLower(), QStringLiteral("fusion"));
}

void tst_ZebMainWindow::winStyleSelectsWindowsStyle()
{
    ZebMainWindow window;
    // The filler puts winStyle at index 2; the tcpPortArgument() rows also pass it at index 3,
    // behind a port.
    QVERIFY(window.init({QStringLiteral("Zebrant64"), QStringLiteral("x"), QStringLiteral("winStyle")}));
    QCOMPARE(QApplication::style()->objectName().toLower(), QStringLiteral("windows"));
}

void tst_ZebMainWindow::tcpPortArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<quint32>("port");
    const QString app = QStringLiteral("Zebrant64");
    // The u suffix matters: the value must have the column's exact type, quint32, or Qt Test
    // aborts on the row.
    QTest::newRow("tcpP 5000") << QStringList{app, "tcpP", "5000"} << 5000u;
    QTest::newRow("tcpP 5000 winStyle") << QStringList{app, "tcpP", "5000", "winStyle"} << 5000u;
    // The word counts only at index 1 with the port right behind it; one place further on, the
    // port stays 0.
    QTest::newRow("tcpP as entry 2") << QStringList{app, "x", "tcpP", "5000"} << 0u;
    QTest::newRow("tcpP without port") << QStringList{app, "tcpP"} << 0u;
    // The whole text has to be a number: 50a gives 0 and not 50.
    QTest::newRow("port not a number") << QStringList{app, "tcpP", "50a"} << 0u;
    QTest::newRow("lower case") << QStringList{app, "tcpp", "5000"} << 0u;
}

void tst_ZebMainWindow::tcpPortArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(quint32, port);
    ZebMainWindow window;
    QVERIFY(window.init(arguments));
    QCOMPARE(window.tcpPort(), port);
}

// additional: the AdditionalSearchPath of a stored tl_settings.xml (null: the
// default file, whose path is empty).
void tst_ZebMainWindow::searchPathHandedToSdk_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("additional");
    QTest::addColumn<QString>("expected");
    const QString cti = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
    const QString appCti = QCoreApplication::applicationDirPath() + "/cti";
    QTest::newRow("variable set") << true << QString() << cti;
    QTest::newRow("variable unset") << false << QString() << appCti;
    // QString("") is empty but not null, so this row stores a settings file with an empty path,
    // while the QString() rows keep the default file.
    QTest::newRow("stored empty path") << true << QString("") << cti;
    QTest::newRow("stored folder") << true << QString("/x") << cti + ";/x";
    // The base folder comes first and the stored text follows after a semicolon: with the variable
    // unset this gives the application's cti folder, then ;/x.
    QTest::newRow("stored folder, variable unset") << false << QString("/x") << appCti + ";/x";
    QTest::newRow("stored two folders") << true << QString("/x;/y z") << cti + ";/x;/y z";
}

void tst_ZebMainWindow::searchPathHandedToSdk()
{
    QFETCH(bool, set);
    QFETCH(QString, additional);
    QFETCH(QString, expected);
    if (!additional.isNull()) {
        // Read before the variable may be removed further down, since the stored entries need real
        // producer paths in the unset row too.
        const QString cti = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
        ZebTLSettingsEntryList entries;
        for (const char* name : {"zk_cl_tl.cti", "zk_gev_tl.cti", "zk_u3v_tl.cti"})
            entries.append({QLatin1String(name), cti + "/" + name, true});
        QVERIFY(ZebUtil::saveTLSettings(ZebUtil::tlSettingsDocument(), additional, entries));
    }
    // Declared outside the if so that the removal lasts until the end of the test; a local inside
    // the branch would restore the variable before init().
    std::unique_ptr<ZebScopedEnv> unset;
    if (!set)
        unset.reset(new ZebScopedEnv("GENICAM_GENTL64_PATH"));
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    const QStringList inits = callLog().filter(QStringLiteral("ZKLibInit"));
    QCOMPARE(inits.size(), 1);
    QVERIFY2(inits.first().contains("path=" + expected + " "), qPrintable(inits.first()));
    // Pins both ends of the path: it starts right after the call name and stops at root=, so an
    // extra folder or a trailing semicolon would fail.
    QVERIFY2(inits.first().startsWith("ZKLibInit path=" + expected + " root="), qPrintable(inits.first()));
}

void tst_ZebMainWindow::transportLayersListedInSdkOrder()
{
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    const QStringList infos = callLog().filter(QStringLiteral("ZKLibSystemGetInfo"));
    QCOMPARE(infos.size(), 3);
    // The log keeps call order, so line i must carry index=i: 0, then 1, then 2.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(infos.at(i).contains(QStringLiteral("index=%1").arg(i)), qPrintable(infos.at(i)));
}

void tst_ZebMainWindow::noProducerIsLoggedAndStartUpGoesOn()
{
    QTemporaryDir empty;
    // An existing but empty folder: the search itself works and finds nothing, and init() must
    // still return true.
    ZebScopedEnv path("GENICAM_GENTL64_PATH", empty.path().toLocal8Bit());
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    const QStringList traces = callLog().filter(QStringLiteral("ZKLogTraceA"));
    QCOMPARE(traces.filter(QStringLiteral("ZebMainWindow::_getTLList GenTL cti not found!")).size(), 1);
    // first() needs a non-empty list; the comparison above has already left the test if the
    // message was not logged.
    QVERIFY(traces.filter(QStringLiteral("GenTL cti not found!")).first().contains(QStringLiteral("level=2")));
    QVERIFY(callLog().filter(QStringLiteral("ZKLibSystemGetInfo")).isEmpty());
}

void tst_ZebMainWindow::closingUnloadsSdkAndInitWorksAgain()
{
    // The second round shows that loading works again after a full unload within the same process.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<ZebMainWindow> window(new ZebMainWindow);
        QVERIFY(window->init({QStringLiteral("Zebrant64")}));
        QVERIFY(zkIsLibraryLoaded());
        window->show();
        window->close();
        // The checks come after destruction, so they cover close() and the destructor together.
        window.reset();
        QVERIFY(!zkIsLibraryLoaded());
        QVERIFY(!ZebSdkLibrary::instance().initialised);
    }
    // Both rounds write to one log, because init() runs once for the test and not once per round.
    QVERIFY(callLog().filter(QStringLiteral("ZKLibClose")).size() >= 2);
}

// Gives file names in manager order and keeps duplicates, so callers can check order and count in
// one comparison without knowing the folder.
static QStringList managerProducerFiles(const ZebMainWindow& window)
{
    QStringList files;
    for (ZebCameraManager* manager : window.cameraManagers())
        files << QFileInfo(QString::fromUtf8(manager->tlInfo().fullPath)).fileName();
    return files;
}

void tst_ZebMainWindow::defaultScanCreatesOneManagerPerProducer()
{
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    QCOMPARE(managerProducerFiles(window),
             (QStringList{"zk_cl_tl.cti", "zk_gev_tl.cti", "zk_u3v_tl.cti"}));
    for (ZebCameraManager* manager : window.cameraManagers())
        QVERIFY(manager->systemHandle() != 0);
}

void tst_ZebMainWindow::producerEnabledTwiceGetsTwoManagers()
{
    const QString cti = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
    ZebTLSettingsEntryList entries;
    entries.append({QStringLiteral("zk_u3v_tl.cti"), cti + "/zk_u3v_tl.cti", true});
    entries.append({QStringLiteral("zk_gev_tl.cti"), cti + "/zk_gev_tl.cti", false});
    // The doubled slash makes this path a different string for the same file as the first entry.
    // The disabled entry between them must yield no manager, so two are expected from three
    // entries.
    entries.append({QStringLiteral("zk_u3v_tl.cti"), cti + "//zk_u3v_tl.cti", true});
    QVERIFY(ZebUtil::saveTLSettings(ZebUtil::tlSettingsDocument(), QString(), entries));

    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    QCOMPARE(managerProducerFiles(window), (QStringList{"zk_u3v_tl.cti", "zk_u3v_tl.cti"}));
    // Both managers must hold an open system, although they share one producer file.
    QVERIFY(window.cameraManagers().at(0)->systemHandle() != 0);
    QVERIFY(window.cameraManagers().at(1)->systemHandle() != 0);
}

void tst_ZebMainWindow::unreadableTransportLayerDoesNotShiftManagers()
{
    // The first system's information cannot be read: the other two managers
    // must still open the systems they were matched with.
    ZebScopedEnv fault("ZKSIM_FAULTS", "ZKLibSystemGetInfo@0=-1010");
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    QCOMPARE(managerProducerFiles(window), (QStringList{"zk_gev_tl.cti", "zk_u3v_tl.cti"}));
    const QStringList traces = callLog().filter(QStringLiteral("ZKLogTraceA"));
    QCOMPARE(traces.filter(QStringLiteral("ZebMainWindow::_getTLList Failed! ZKLibSystemGetInfo[0]:-1010")).size(), 1);
}

void tst_ZebMainWindow::queuedValueTypesAreRegistered_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char* name : {"ZebCameraInfo", "ZebCameraInfoList", "ZebInterfaceInfoList", "ZebAcqBufferPtr",
                             "ZebCameraPtr", "ZK_INTERFACE_INFO", "ZK_DEVICE_INFO", "ZK_TL_INFO",
                             "ZebPixelHistogramData", "ZebSoftwarePollingItemInfo", "QVector<int>", "ZK_EVENT_DS_ACQUISITION_DATA",
                             "ZK_EVENT_REMOTE_DEVICE_DATA", "ZK_EVENT_DEVICE_CONNECTION_DATA"})
        QTest::newRow(name) << QByteArray(name);
}

// Queued signals find their value types by these names.
void tst_ZebMainWindow::queuedValueTypesAreRegistered()
{
    QFETCH(QByteArray, name);
    // Looks the name up at run time and yields UnknownType for an unregistered one, so a missing
    // registration shows here and not as a queued signal that fails to arrive.
    const int type = QMetaType::type(name.constData());
    QVERIFY2(type != QMetaType::UnknownType, name.constData());
    QVERIFY(QMetaType::isRegistered(type));
}

void tst_ZebMainWindow::unusableTransportLayerSettings_data()
{
    QTest::addColumn<QString>("layout");
    // Selects the expected outcome: true for fallback to the default scan with one message box,
    // false for no managers, an empty type list and a status text.
    QTest::addColumn<bool>("camerasListed");
    QTest::newRow("configuration folder cannot be made") << "folder blocked" << true;
    QTest::newRow("tl_settings.xml is a folder") << "settings folder" << true;
    QTest::newRow("only missing or disabled producers") << "nothing enabled" << false;
}

// A transport-layer settings file that cannot be kept: the session runs on
// the default scan and says so once. One that enables nothing: the discovery
// window says why instead of an empty type list.
void tst_ZebMainWindow::unusableTransportLayerSettings()
{
    QFETCH(QString, layout);
    QFETCH(bool, camerasListed);
    // The parent builds the layout and passes the row's tag along, so the child runs just this row
    // and skips to the checks below.
    if (!ZebOwnProcess::isChild()) {
        // The configuration folder is laid out before the child's settings store starts.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString config = home.filePath(QStringLiteral("config"));
        const QString folder = config + QStringLiteral("/Korvane GmbH/Zebrant");
        if (layout == QLatin1String("folder blocked")) {
            QVERIFY(QDir().mkpath(config));
            // An ordinary file takes the name of the parent folder, so the folder below it cannot
            // be created.
            QFile blocker(config + QStringLiteral("/Korvane GmbH"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (layout == QLatin1String("settings folder")) {
            // Creates a folder under the settings file's own name, so the path exists but cannot
            // be opened as a file.
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/tl_settings.xml")));
        } else {
            QVERIFY(QDir().mkpath(folder));
            const QString shipped = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
            // Closed at the end of this branch, which writes out the buffered text before the
            // child starts and reads it.
            QFile file(folder + QStringLiteral("/tl_settings.xml"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Neither entry is usable, for opposite reasons: gone.cti is enabled but does not
            // exist, zk_gev_tl.cti exists but is disabled.
            file.write(QStringLiteral("<TLSetting><AdditionalSearchPath></AdditionalSearchPath><TransportLayerList>"
                                      "<TransportLayer name=\"gone.cti\"><Path>/nonexistent/gone.cti</Path>"
                                      "<Enabled>True</Enabled></TransportLayer>"
                                      "<TransportLayer name=\"zk_gev_tl.cti\"><Path>%1/zk_gev_tl.cti</Path>"
                                      "<Enabled>False</Enabled></TransportLayer>"
                                      "</TransportLayerList></TLSetting>").arg(shipped).toUtf8());
        }
        // The child inherits this variable and so finds its configuration in the prepared folder;
        // the parent gets the old value back afterwards.
        ZebScopedEnv configHome("XDG_CONFIG_HOME", config.toLocal8Bit());
        QVERIFY(ZebOwnProcess::run(QTest::currentTestFunction(), QTest::currentDataTag()));
        return;
    }
    // Must exist before the window, otherwise a box shown during start-up would be missed in the
    // count.
    ZebMessageBoxCatcher boxes;
    ZebMainWindow window;
    QVERIFY(window.init({QStringLiteral("Zebrant64")}));
    window.show();
    auto* status = window.discoveryWidget()->findChild<QLabel*>(QStringLiteral("lblDiscoverStatus"));
    auto* types = window.discoveryWidget()->findChild<QComboBox*>(QStringLiteral("cmbCameraType"));
    // findChild() returns null when no widget has that name and type; stopping here avoids using a
    // null pointer below.
    QVERIFY(status && types);
    if (camerasListed) {
        QVERIFY(!window.cameraManagers().isEmpty());
        QVERIFY(types->count() > 0);
        // Retries while events are processed, so the box may also appear some time after show().
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Transport Layer Settings"));
        QVERIFY2(boxes.last().text.contains(QLatin1String("cannot be saved")), qPrintable(boxes.last().text));
        QVERIFY(!status->text().startsWith(QLatin1String("No enabled transport layer")));
    } else {
        QVERIFY(window.cameraManagers().isEmpty());
        QCOMPARE(types->count(), 0);
        QVERIFY2(status->text().startsWith(QLatin1String("No enabled transport layer: tl_settings.xml enables none "
                                                         "of the ")),
                 qPrintable(status->text()));
    }
    // Said once only.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), camerasListed ? 1 : 0);
}

QTEST_MAIN(tst_ZebMainWindow)
#include "tst_ZebMainWindow.moc"
