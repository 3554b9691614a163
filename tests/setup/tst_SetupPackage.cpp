#include "SetupToolFixture.h"

#include <QtTest>

namespace {

// Fills a rules folder: "name" is a file, "name/" a folder, "name -> target"
// a symbolic link ({root} in a target is the fixture's root).
void fillRules(const QString& folder, const QStringList& entries, const QString& root)
{
    QVERIFY(QDir().mkpath(folder));
    for (const QString& entry : entries) {
        const int arrow = entry.indexOf(" -> ");
        if (arrow >= 0) {
            QString target = entry.mid(arrow + 4);
            target.replace("{root}", root);
            QVERIFY(QFile::link(target, folder + "/" + entry.left(arrow)));
        } else if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(folder + "/" + entry + "inside"));
        } else {
            SetupToolFixture::writeFile(folder + "/" + entry, "# " + entry.toUtf8() + "\n");
        }
    }
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

QByteArrayList replaced(QByteArrayList messages, const QHash<QByteArray, QString>& values)
{
    for (QByteArray& message : messages)
        for (auto it = values.begin(); it != values.end(); ++it)
            message.replace(it.key(), it.value().toUtf8());
    return messages;
}

const QByteArray Uninstalling = "DifxApi::UninstallPackagesByOemInf ---> uninstalling \n";

QByteArray enumerating(const QByteArray& path)
{
    return "DifxApi::UninstallPackagesByOemInf enumerating " + path + " \n";
}

QByteArrayList reload(int exitCode = 0)
{
    return {"Execute >>>\n", "lpFile = {udevadm}\n", "lpParameters = udevadm control --reload-rules\n",
            "exit code = " + QByteArray::number(exitCode) + "\n", "Execute <<<\n"};
}

// What the recording udevadm saw after so many reloads.
QByteArrayList reloadRuns(int count)
{
    QByteArrayList runs;
    for (int i = 0; i < count; ++i)
        runs << "control --reload-rules";
    return runs;
}

} // namespace

class tst_SetupPackage : public QObject
{
    Q_OBJECT

private slots:
    void uninstall_data();
    void uninstall();
    void install_data();
    void install();
    void installerFailures_data();
    void installerFailures();
    void shippedInstaller();
    void shippedInstallerReplacesLink();
    void shippedInstallerRefuses_data();
    void shippedInstallerRefuses();
    void installAndUninstallWithShippedInstaller();
};

void tst_SetupPackage::uninstall_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("udevadm");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("reloads");

    const QByteArray notFound = "Utilities::GetOemInfFilePathNamesList FindFirstFile failed 2";

    QTest::newRow("several copies")
        << QStringList{"40-mirelo_u3v-alias.rules -> 70-other.rules",
                       "50-mirelo_u3v.rules -> 50-gone.rules",
                       "60-mirelo_u3v.rules",
                       "65-camera.rules -> {root}/store/Mirelo_U3V-1.rules",
                       "70-other.rules",
                       "80-Other.RULES",
                       "99-MIRELO_U3V.rules",
                       "README",
                       "mirelo_u3v.rules.bak"}
        << QString()
        << (QByteArrayList{"{rules}/40-mirelo_u3v-alias.rules\n",
                           enumerating("{rules}/70-other.rules"),
                           "{rules}/50-mirelo_u3v.rules\n",
                           "DriverPackageGetPath failed! -536870142\n",
                           "ERROR_DRIVER_PACKAGE_NOT_IN_STORE\n",
                           "{rules}/60-mirelo_u3v.rules\n",
                           enumerating("{rules}/60-mirelo_u3v.rules"),
                           Uninstalling,
                           "{rules}/65-camera.rules\n",
                           enumerating("{root}/store/Mirelo_U3V-1.rules"),
                           Uninstalling,
                           "{rules}/70-other.rules\n",
                           enumerating("{rules}/70-other.rules"),
                           "{rules}/80-Other.RULES\n",
                           enumerating("{rules}/80-Other.RULES"),
                           "{rules}/99-MIRELO_U3V.rules\n",
                           enumerating("{rules}/99-MIRELO_U3V.rules"),
                           Uninstalling}
            + reload())
        << QStringList{"40-mirelo_u3v-alias.rules", "50-mirelo_u3v.rules", "70-other.rules", "80-Other.RULES",
                       "README", "mirelo_u3v.rules.bak"}
        << 1;

    QTest::newRow("no copy") << QStringList{"70-other.rules"} << QString()
                             << QByteArrayList{"{rules}/70-other.rules\n", enumerating("{rules}/70-other.rules")}
                             << QStringList{"70-other.rules"} << 0;

    QTest::newRow("empty folder") << QStringList{} << QString() << QByteArrayList{notFound} << QStringList{} << 0;

    QTest::newRow("no rules at all") << QStringList{"README", ".rules"} << QString() << QByteArrayList{notFound}
                                     << QStringList{".rules", "README"} << 0;

    QTest::newRow("failing removal")
        << QStringList{"99-mirelo_u3v.rules/"} << QString()
        << QByteArrayList{"{rules}/99-mirelo_u3v.rules\n", enumerating("{rules}/99-mirelo_u3v.rules"), Uninstalling,
                          "DifxApi::UninstallPackagesByOemInf unlink failed! 21\n"}
        << QStringList{"99-mirelo_u3v.rules"} << 0;

    QTest::newRow("failing removal beside a good one")
        << QStringList{"60-mirelo_u3v.rules", "99-mirelo_u3v.rules/"} << QString()
        << (QByteArrayList{"{rules}/60-mirelo_u3v.rules\n", enumerating("{rules}/60-mirelo_u3v.rules"), Uninstalling,
                           "{rules}/99-mirelo_u3v.rules\n", enumerating("{rules}/99-mirelo_u3v.rules"), Uninstalling,
                           "DifxApi::UninstallPackagesByOemInf unlink failed! 21\n"}
            + reload())
        << QStringList{"99-mirelo_u3v.rules"} << 1;

    QTest::newRow("link loop") << QStringList{"30-mirelo_u3v.rules -> 30-mirelo_u3v.rules"} << QString()
                               << QByteArrayList{"{rules}/30-mirelo_u3v.rules\n", "DriverPackageGetPath failed! 40\n",
                                                 "<Unknown Error>\n"}
                               << QStringList{"30-mirelo_u3v.rules"} << 0;

    QTest::newRow("udevadm fails")
        << QStringList{"60-mirelo_u3v.rules"} << "fails"
        << (QByteArrayList{"{rules}/60-mirelo_u3v.rules\n", enumerating("{rules}/60-mirelo_u3v.rules"), Uninstalling}
            + reload(1))
        << QStringList{} << 1;

    QTest::newRow("udevadm missing")
        << QStringList{"60-mirelo_u3v.rules"} << "missing"
        << QByteArrayList{"{rules}/60-mirelo_u3v.rules\n", enumerating("{rules}/60-mirelo_u3v.rules"), Uninstalling,
                          "Execute >>>\n", "<<< Execute CreateProcess failed! 2\n"}
        << QStringList{} << 0;

    // A relative program would be looked up in the current folder: refused.
    QTest::newRow("udevadm relative")
        << QStringList{"60-mirelo_u3v.rules"} << "relative"
        << QByteArrayList{"{rules}/60-mirelo_u3v.rules\n", enumerating("{rules}/60-mirelo_u3v.rules"), Uninstalling,
                          "Execute >>>\n", "<<< Execute CreateProcess failed! 87\n"}
        << QStringList{} << 0;
}

// Every rule whose resolved file name holds the package name goes (only the
// rules folder's own entry, never what a link leads to), the others stay, and
// udev reloads once when one went.
void tst_SetupPackage::uninstall()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, udevadm);
    QFETCH(QByteArrayList, messages);
    QFETCH(QStringList, remaining);
    QFETCH(int, reloads);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    // The package name in the folder part counts for nothing.
    const QString rulesDir = fixture.root + "/mirelo_u3v/rules.d";
    fixture.environment.insert("KRV_UDEV_RULES_DIR", rulesDir);
    const QString store = fixture.root + "/store/Mirelo_U3V-1.rules";
    SetupToolFixture::writeFile(store, "# stored\n");
    fillRules(rulesDir, rules, fixture.root);
    if (udevadm == "fails") {
        SetupToolFixture::writeScript(fixture.udevadm,
                                      "printf '%s\\n' \"$*\" >>'" + fixture.udevadmCalls + "'\nexit 1\n");
    } else if (udevadm == "missing") {
        fixture.environment.insert("KRV_UDEVADM", fixture.root + "/bin/none");
    } else if (udevadm == "relative") {
        SetupToolFixture::writeScript(fixture.cwd + "/bin/udevadm",
                                      "printf '%s\\n' \"$*\" >>'" + fixture.udevadmCalls + "'\n");
        fixture.environment.insert("KRV_UDEVADM", "bin/udevadm");
    }
    if (QTest::currentTestFailed())
        return;

    const SetupRun run = fixture.run({"-uninstall"});
    const QByteArrayList action = QByteArrayList{">>> KorvaneSetupUninstall\n", "ForceDeleteLibUsb >>>\n"}
        + replaced(messages, {{"{rules}", rulesDir}, {"{root}", fixture.root}, {"{udevadm}", fixture.udevadm}})
        + QByteArrayList{"ForceDeleteLibUsb <<<\n", "<<< KorvaneSetupUninstall\n"};
    SetupToolFixture::verifyTrace(run, SetupToolFixture::mainMessages({"-uninstall"}, action));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(entries(rulesDir), remaining);
    QCOMPARE(SetupToolFixture::readFile(store), QByteArray("# stored\n"));
    QCOMPARE(fixture.udevadmRuns(), reloadRuns(reloads));
}

void tst_SetupPackage::install_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("installerExit");
    QTest::addColumn<bool>("shown");

    QTest::newRow("hidden") << "-install,TRUE" << 0 << false;
    QTest::newRow("exit code 3") << "-install,TRUE" << 3 << false;
    QTest::newRow("shown") << "-install" << 0 << true;
}

// From a folder whose name holds blanks: the removal first, then the filter
// installer with exactly "install" and the rule's path as one argument.
void tst_SetupPackage::install()
{
    QFETCH(QString, commandLine);
    QFETCH(int, installerExit);
    QFETCH(bool, shown);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString folder = fixture.root + "/Program Files/Korvane Setup";
    const QString tool = fixture.copyTool(folder, true, installerExit);
    QVERIFY(!tool.isEmpty());
    fillRules(fixture.rules, {"60-mirelo_u3v.rules"}, fixture.root);

    const SetupRun run = fixture.run({commandLine}, tool);
    const QByteArrayList action = QByteArrayList{">>> KorvaneSetupInstall\n", "ForceDeleteLibUsb >>>\n",
                                                 "{rules}/60-mirelo_u3v.rules\n",
                                                 enumerating("{rules}/60-mirelo_u3v.rules"), Uninstalling}
        + reload()
        + QByteArrayList{"ForceDeleteLibUsb <<<\n",
                         ">>> LibUsb32Setup\n",
                         "Execute >>>\n",
                         "lpFile = {tool}/amd64/install-filter\n",
                         "lpParameters = install-filter install \"--inf={tool}/MIRELO_U3V.rules\"\n",
                         "exit code = " + QByteArray::number(installerExit) + "\n",
                         "Execute <<<\n",
                         "<<< LibUsb32Setup\n",
                         "<<< KorvaneSetupInstall\n"};
    SetupToolFixture::verifyTrace(
        run, SetupToolFixture::mainMessages(
                 commandLine.toUtf8().split(','),
                 replaced(action, {{"{rules}", fixture.rules}, {"{tool}", folder}, {"{udevadm}", fixture.udevadm}})));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(SetupToolFixture::readFile(folder + "/installer.args"),
             "2\ninstall\n--inf=" + folder.toUtf8() + "/MIRELO_U3V.rules\n");
    QCOMPARE(run.out, shown ? QByteArray("install-filter ran\n") : QByteArray());
    QVERIFY(entries(fixture.rules).isEmpty());
}

void tst_SetupPackage::installerFailures_data()
{
    QTest::addColumn<QString>("installer");
    QTest::addColumn<int>("code");

    QTest::newRow("missing") << "missing" << 2;
    QTest::newRow("not executable") << "not executable" << 5;
}

// An installer that cannot be started is logged; the tool still ends with 0.
void tst_SetupPackage::installerFailures()
{
    QFETCH(QString, installer);
    QFETCH(int, code);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString folder = fixture.root + "/setup dir";
    const QString tool = fixture.copyTool(folder, installer != "missing");
    QVERIFY(!tool.isEmpty());
    if (installer == "not executable")
        QVERIFY(QFile::setPermissions(folder + "/amd64/install-filter", QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const SetupRun run = fixture.run({"-install,TRUE"}, tool);
    const QByteArrayList action{">>> KorvaneSetupInstall\n",
                                "ForceDeleteLibUsb >>>\n",
                                "Utilities::GetOemInfFilePathNamesList FindFirstFile failed 2",
                                "ForceDeleteLibUsb <<<\n",
                                ">>> LibUsb32Setup\n",
                                "Execute >>>\n",
                                "<<< Execute CreateProcess failed! " + QByteArray::number(code) + "\n",
                                "<<< LibUsb32Setup\n",
                                "<<< KorvaneSetupInstall\n"};
    SetupToolFixture::verifyTrace(run, SetupToolFixture::mainMessages({"-install", "TRUE"}, action));
    QVERIFY(!QFileInfo::exists(folder + "/installer.args"));
}

// The shipped installer puts the rule in place as 99-mirelo_u3v.rules and
// reloads the rules.
void tst_SetupPackage::shippedInstaller()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString bin = qEnvironmentVariable("ZEB_TEST_BIN_DIR");
    const SetupRun run = fixture.run({"install", "--inf=" + bin + "/MIRELO_U3V.rules"}, bin + "/amd64/install-filter");
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);

    const QByteArray rule = SetupToolFixture::readFile(bin + "/MIRELO_U3V.rules");
    QVERIFY(rule.contains("GROUP=\"plugdev\""));
    QCOMPARE(entries(fixture.rules), QStringList{"99-mirelo_u3v.rules"});
    QCOMPARE(SetupToolFixture::readFile(fixture.rules + "/99-mirelo_u3v.rules"), rule);
    QCOMPARE(QFileInfo(fixture.rules + "/99-mirelo_u3v.rules").permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QCOMPARE(fixture.udevadmRuns(), QByteArrayList{"control --reload-rules"});
}

// A link in the rule's place is replaced, not followed.
void tst_SetupPackage::shippedInstallerReplacesLink()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString outside = fixture.root + "/outside.rules";
    SetupToolFixture::writeFile(outside, "# outside\n");
    QVERIFY(QFile::link(outside, fixture.rules + "/99-mirelo_u3v.rules"));
    const QString rule = fixture.root + "/my rule.rules";
    SetupToolFixture::writeFile(rule, "# mine\n");

    const QString bin = qEnvironmentVariable("ZEB_TEST_BIN_DIR");
    const SetupRun run = fixture.run({"install", "--inf=" + rule}, bin + "/amd64/install-filter");
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFileInfo(fixture.rules + "/99-mirelo_u3v.rules").isSymLink());
    QCOMPARE(SetupToolFixture::readFile(fixture.rules + "/99-mirelo_u3v.rules"), QByteArray("# mine\n"));
    QCOMPARE(SetupToolFixture::readFile(outside), QByteArray("# outside\n"));
    QCOMPARE(entries(fixture.rules), QStringList{"99-mirelo_u3v.rules"});
}

void tst_SetupPackage::shippedInstallerRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("rulesFolder");

    QTest::newRow("no arguments") << QStringList{} << true;
    QTest::newRow("other verb") << QStringList{"remove", "--inf={bin}/MIRELO_U3V.rules"} << true;
    QTest::newRow("no rule") << QStringList{"install"} << true;
    QTest::newRow("empty rule") << QStringList{"install", "--inf="} << true;
    QTest::newRow("missing rule") << QStringList{"install", "--inf={bin}/none.rules"} << true;
    QTest::newRow("extra argument") << QStringList{"install", "--inf={bin}/MIRELO_U3V.rules", "x"} << true;
    QTest::newRow("no rules folder") << QStringList{"install", "--inf={bin}/MIRELO_U3V.rules"} << false;
}

// Wrong use installs nothing and reloads nothing.
void tst_SetupPackage::shippedInstallerRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, rulesFolder);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString bin = qEnvironmentVariable("ZEB_TEST_BIN_DIR");
    for (QString& argument : arguments)
        argument.replace("{bin}", bin);
    if (!rulesFolder)
        fixture.environment.insert("KRV_UDEV_RULES_DIR", fixture.root + "/none");

    const SetupRun run = fixture.run(arguments, bin + "/amd64/install-filter");
    QVERIFY(run.finished);
    QVERIFY(run.exitCode != 0);
    QVERIFY(!run.err.isEmpty());
    QVERIFY(entries(fixture.rules).isEmpty());
    QVERIFY(!QFileInfo::exists(fixture.root + "/none"));
    QVERIFY(fixture.udevadmRuns().isEmpty());
}

// The built tool with the installer shipped beside it: install, then remove.
void tst_SetupPackage::installAndUninstallWithShippedInstaller()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    fillRules(fixture.rules, {"60-mirelo_u3v.rules", "70-other.rules"}, fixture.root);
    const QString bin = qEnvironmentVariable("ZEB_TEST_BIN_DIR");

    const SetupRun install = fixture.run({"-install,TRUE"});
    QVERIFY(install.finished);
    QCOMPARE(install.exitCode, 0);
    QVERIFY(install.log.contains("lpFile = " + bin.toUtf8() + "/amd64/install-filter\n"
                                 "lpParameters = install-filter install --inf="
                                 + bin.toUtf8() + "/MIRELO_U3V.rules\nexit code = 0\n"));
    QCOMPARE(entries(fixture.rules), (QStringList{"70-other.rules", "99-mirelo_u3v.rules"}));
    QCOMPARE(SetupToolFixture::readFile(fixture.rules + "/99-mirelo_u3v.rules"),
             SetupToolFixture::readFile(bin + "/MIRELO_U3V.rules"));
    QCOMPARE(fixture.udevadmRuns().size(), 2);

    const SetupRun uninstall = fixture.run({"-uninstall"});
    QVERIFY(uninstall.finished);
    QCOMPARE(uninstall.exitCode, 0);
    QVERIFY(uninstall.log.contains(enumerating(fixture.rules.toUtf8() + "/99-mirelo_u3v.rules") + Uninstalling));
    QCOMPARE(entries(fixture.rules), QStringList{"70-other.rules"});
    QCOMPARE(fixture.udevadmRuns(), reloadRuns(3));
}

QTEST_GUILESS_MAIN(tst_SetupPackage)
#include "tst_SetupPackage.moc"
