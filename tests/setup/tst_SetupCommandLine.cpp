/*
 * Checks the setup tool's command line at two levels. The parse rows call SetupCommandLine::parse
 * directly, while the other checks start the tool as a child process through SetupToolFixture and
 * compare its log, stderr and stdout. Each row or check makes its own fixture, so logs and marker
 * files do not carry over. ZEB_TEST_BIN_DIR must name the folder of the built tool, because the
 * fixture runs or copies it from there.
 */
#include "SetupCommandLine.h"

#include "SetupToolFixture.h"

#include <QtTest>

// Lets the enum serve as a QTest column type and be fetched again. The macro has to stand outside
// the class and before the first use of the type in a column.
Q_DECLARE_METATYPE(SetupCommandLine::Action)

class tst_SetupCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void commandLines_data();
    void commandLines();
    void logAppendsAcrossRuns();
    void logLinkIsNotFollowed();
    void logThatIsNoFileIsSkipped();
};

// Commas and the borders between arguments both separate tokens. The first token picks the action,
// in any letter case, and hidden is set only for an install whose second token is TRUE.
void tst_SetupCommandLine::parse_data()
{
    using Action = SetupCommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("install hidden") << QStringList{"-install,TRUE"} << QStringList{"-install", "TRUE"}
                                    << Action::Install << true;
    QTest::newRow("any letter case") << QStringList{"-INSTALL,true"} << QStringList{"-INSTALL", "true"}
                                     << Action::Install << true;
    QTest::newRow("install shown") << QStringList{"-install"} << QStringList{"-install"} << Action::Install << false;
    QTest::newRow("blank like comma") << QStringList{"-install", "TRUE"} << QStringList{"-install", "TRUE"}
                                      << Action::Install << true;
    // Another second token does not spoil the action; it only leaves hidden false.
    QTest::newRow("second token other") << QStringList{"-install,yes"} << QStringList{"-install", "yes"}
                                        << Action::Install << false;
    QTest::newRow("TRUE as a prefix") << QStringList{"-install,TRUEX"} << QStringList{"-install", "TRUEX"}
                                      << Action::Install << false;
    QTest::newRow("TRUE only second") << QStringList{"-install,x,TRUE"} << QStringList{"-install", "x", "TRUE"}
                                      << Action::Install << false;
    // Empty tokens go before positions are counted, so TRUE is still the second token here and
    // sets hidden.
    QTest::newRow("empty tokens dropped") << QStringList{",,-install,,", "", ",TRUE,"}
                                          << QStringList{"-install", "TRUE"} << Action::Install << true;
    QTest::newRow("uninstall") << QStringList{"-uninstall,x"} << QStringList{"-uninstall", "x"} << Action::Uninstall
                               << false;
    // TRUE has no effect on an uninstall; hidden belongs to the install alone.
    QTest::newRow("uninstall TRUE") << QStringList{"-Uninstall,TRUE"} << QStringList{"-Uninstall", "TRUE"}
                                    << Action::Uninstall << false;
    QTest::newRow("check") << QStringList{"-CHECKUSB30"} << QStringList{"-CHECKUSB30"} << Action::CheckUsb30
                           << false;
    QTest::newRow("none") << QStringList{} << QStringList{} << Action::None << false;
    QTest::newRow("only commas") << QStringList{",,,"} << QStringList{} << Action::None << false;
    QTest::newRow("unknown") << QStringList{"-help"} << QStringList{"-help"} << Action::None << false;
    QTest::newRow("action a prefix") << QStringList{"-installer"} << QStringList{"-installer"} << Action::None
                                     << false;
    // The action counts only as the first token; a later "-install" is kept as plain text.
    QTest::newRow("action second") << QStringList{"x,-install"} << QStringList{"x", "-install"} << Action::None
                                   << false;
    // The two arguments hold 7 and 5 tokens. The first ten are kept across the border between
    // them, and "11" and "12" are dropped without an error.
    QTest::newRow("ten kept") << QStringList{"-uninstall,2,3,4,5,6,7", "8,9,10,11,12"}
                              << QStringList{"-uninstall", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                              << Action::Uninstall << false;
    QTest::newRow("utf-8 passes") << QStringList{"-install,Größe"} << QStringList{"-install", "Größe"}
                                  << Action::Install << false;
}

void tst_SetupCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, tokens);
    QFETCH(SetupCommandLine::Action, action);
    QFETCH(bool, hidden);

    // The first entry is the program name, as in main. It appears in no expected token list, so
    // parse has to skip it.
    std::vector<std::string> storage{"KorvaneSetupCustomAction64"};
    for (const QString& argument : arguments)
        storage.push_back(argument.toStdString());
    // The pointers are taken only once storage is complete: a later push_back could move the
    // strings and leave the pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& s : storage)
        argv.push_back(s.c_str());

    // No null pointer ends this array, unlike the one main receives, so parse must go by the
    // count.
    const SetupCommandLine line = SetupCommandLine::parse(int(argv.size()), argv.data());
    QStringList parsed;
    for (const std::string& token : line.tokens())
        parsed << QString::fromStdString(token);
    QCOMPARE(parsed, tokens);
    QCOMPARE(line.action(), action);
    QCOMPARE(line.hidden(), hidden);
}

void tst_SetupCommandLine::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("tokens");
    QTest::addColumn<QByteArrayList>("action");
    QTest::addColumn<bool>("installerShown");
    QTest::addColumn<bool>("marker");

    // The tool lies in <root>/tool; the rules folder is empty.
    const QByteArrayList removal{"ForceDeleteLibUsb >>>\n",
                                 "Utilities::GetOemInfFilePathNamesList FindFirstFile failed 2",
                                 "ForceDeleteLibUsb <<<\n"};
    // The removal messages come before those of the installer, so an install first clears what is
    // there. The exit code 0 is that of the fixture's install-filter script, and commandLines puts
    // the real folder in place of <tool>.
    const QByteArrayList install = QByteArrayList{">>> KorvaneSetupInstall\n"} + removal
        + QByteArrayList{">>> LibUsb32Setup\n",
                         "Execute >>>\n",
                         "lpFile = <tool>/amd64/install-filter\n",
                         "lpParameters = install-filter install --inf=<tool>/MIRELO_U3V.rules\n",
                         "exit code = 0\n",
                         "Execute <<<\n",
                         "<<< LibUsb32Setup\n",
                         "<<< KorvaneSetupInstall\n"};
    const QByteArrayList uninstall = QByteArrayList{">>> KorvaneSetupUninstall\n"} + removal
        + QByteArrayList{"<<< KorvaneSetupUninstall\n"};
    // Some messages have no line end and run together with the next one in the log. They must stay
    // that way here, as verifyTrace compares byte for byte. The result is 0 because the fixture's
    // sysfs folder is empty.
    const QByteArrayList check{">>> PreInstallCheckUsb3\n",
                               "UsbHubPortsEnum::EnumerateHostControllers >>",
                               "UsbHubPortsEnum::EnumerateHostControllers <<",
                               "UsbHubPortsEnum::IsUSB3Available >>",
                               "UsbHubPortsEnum::IsUSB3Available <<",
                               "PreInstallCheckUsb3 IsUSB3Available = 0\n",
                               "<<< PreInstallCheckUsb3\n"};

    QTest::newRow("-INSTALL,true") << QStringList{"-INSTALL,true"} << QByteArrayList{"-INSTALL", "true"} << install
                                   << false << false;
    QTest::newRow("-install") << QStringList{"-install"} << QByteArrayList{"-install"} << install << true << false;
    QTest::newRow("-install TRUE") << QStringList{"-install", "TRUE"} << QByteArrayList{"-install", "TRUE"}
                                   << install << false << false;
    // Without a token the trace holds only the entry, the call line and the exit.
    QTest::newRow("none") << QStringList{} << QByteArrayList{} << QByteArrayList{} << false << false;
    QTest::newRow("empty") << QStringList{""} << QByteArrayList{} << QByteArrayList{} << false << false;
    QTest::newRow("-help") << QStringList{"-help"} << QByteArrayList{"-help"} << QByteArrayList{} << false << false;
    QTest::newRow("-uninstall,x") << QStringList{"-uninstall,x"} << QByteArrayList{"-uninstall", "x"} << uninstall
                                  << false << false;
    // This is the one action that leaves the marker file, since the check finds no USB 3.
    QTest::newRow("-checkUsb30") << QStringList{"-checkUsb30"} << QByteArrayList{"-checkUsb30"} << check << false
                                 << true;
    QTest::newRow("twelve tokens")
        << QStringList{"-uninstall,,2,3,4,5,6,7,8,9,10,11,12"}
        << QByteArrayList{"-uninstall", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << uninstall << false << false;
    // The percent signs must reach the trace as they are. Used as a printf format, "%s%n" would
    // read and write through arguments that do not exist.
    QTest::newRow("percent and utf-8") << QStringList{"%s%n,Größe"} << QByteArrayList{"%s%n", "Größe"}
                                       << QByteArrayList{} << false << false;
}

// Every command line gives its exact trace in the log and on stderr and the
// exit code 0; only "-install" alone lets the installer reach stdout.
void tst_SetupCommandLine::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, tokens);
    QFETCH(QByteArrayList, action);
    QFETCH(bool, installerShown);
    QFETCH(bool, marker);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString folder = fixture.root + "/tool";
    // The tool is copied because it looks for the installer and the rules file in its own folder,
    // as the paths in the install trace show.
    const QString tool = fixture.copyTool(folder);
    QVERIFY(!tool.isEmpty());

    const SetupRun run = fixture.run(arguments, tool);
    // The folder is new for each row, so its name can be filled in only now.
    for (QByteArray& message : action)
        message.replace("<tool>", folder.toUtf8());
    SetupToolFixture::verifyTrace(run, SetupToolFixture::mainMessages(tokens, action));
    // A failed check inside verifyTrace returns from that function only, so this one has to notice
    // the failure and stop by itself.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(run.out, installerShown ? QByteArray("install-filter ran\n") : QByteArray());
    // The marker lies below XDG_RUNTIME_DIR, which the fixture points at its own folder, so the
    // user's real one is not touched.
    QCOMPARE(QFileInfo::exists(fixture.runtime + "/Korvane/USB3NotAvailable"), marker);
    // With an empty rules folder not even install or uninstall calls udevadm.
    QVERIFY(fixture.udevadmRuns().isEmpty());
}

void tst_SetupCommandLine::logAppendsAcrossRuns()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    // Text from before the first run shows whether the tool appends to the log or starts it
    // afresh.
    SetupToolFixture::writeFile(fixture.cwd + "/KorvaneSetup.log", "earlier\n");

    const SetupRun first = fixture.run({"-help"});
    QVERIFY(first.finished);
    // Both runs share the fixture and so the current folder, which means the log read after the
    // second run holds both traces.
    const SetupRun second = fixture.run({"-other"});
    QVERIFY(second.finished);
    QCOMPARE(second.exitCode, 0);

    const QByteArray log = second.log;
    QVERIFY(log.startsWith("earlier\n>>> _tWinMain\n"));
    QCOMPARE(log.count(">>> _tWinMain\n"), 2);
    QVERIFY(log.indexOf("_tWinMain: -help\n") < log.indexOf("_tWinMain: -other\n"));
    QVERIFY(log.endsWith("_tWinMain: -other\n<<< _tWinMain\n"));
    // Only the write bit for others is tested, so the check does not depend on the remaining
    // permissions.
    QCOMPARE(QFileInfo(fixture.cwd + "/KorvaneSetup.log").permissions() & QFileDevice::WriteOther,
             QFileDevice::Permissions());
}

// A log name that is a symbolic link is not followed: the file it names stays
// as it was, the link stays, and the messages still reach stderr.
void tst_SetupCommandLine::logLinkIsNotFollowed()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString target = fixture.root + "/elsewhere.txt";
    SetupToolFixture::writeFile(target, "keep\n");
    QVERIFY(QFile::link(target, fixture.cwd + "/KorvaneSetup.log"));
    const QString dangling = fixture.root + "/missing/created.txt";

    const SetupRun run = fixture.run({"-help"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(SetupToolFixture::readFile(target), QByteArray("keep\n"));
    QVERIFY(QFileInfo(fixture.cwd + "/KorvaneSetup.log").isSymLink());
    // Each message gets a further line end on stderr, so one that already ends in a line end is
    // followed by an empty line.
    QVERIFY(run.err.startsWith("KorvaneSetup: >>> _tWinMain\n\nKorvaneSetup: \nCall: "));
    QVERIFY(run.err.endsWith("KorvaneSetup: _tWinMain: -help\n\nKorvaneSetup: <<< _tWinMain\n\n"));

    // A dangling link is not followed into a new file either.
    QVERIFY(QFile::remove(fixture.cwd + "/KorvaneSetup.log"));
    QVERIFY(QFile::link(dangling, fixture.cwd + "/KorvaneSetup.log"));
    const SetupRun again = fixture.run({"-help"});
    QVERIFY(again.finished);
    QCOMPARE(again.exitCode, 0);
    QVERIFY(!QFileInfo::exists(dangling));
    // The two runs may differ only in the time on the call line, so that line is swapped before
    // the comparison; everything else must match exactly.
    QByteArray expected = run.err;
    expected.replace(SetupToolFixture::callLine(run.err), SetupToolFixture::callLine(again.err));
    QCOMPARE(again.err, expected);
}

// A folder or a FIFO in the log's place is skipped; the tool neither blocks
// nor fails.
void tst_SetupCommandLine::logThatIsNoFileIsSkipped()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(QDir().mkpath(fixture.cwd + "/KorvaneSetup.log"));
    const SetupRun inFolder = fixture.run({"-help"});
    QVERIFY(inFolder.finished);
    QCOMPARE(inFolder.exitCode, 0);
    // The exit message on stderr shows that the tool ran to its end although it had no log to
    // write.
    QVERIFY(inFolder.err.endsWith("KorvaneSetup: <<< _tWinMain\n\n"));

    // The folder must be gone before mkfifo runs, which fails if the name is taken.
    QVERIFY(QDir(fixture.cwd + "/KorvaneSetup.log").removeRecursively());
    QCOMPARE(QProcess::execute("mkfifo", {fixture.cwd + "/KorvaneSetup.log"}), 0);
    const SetupRun onFifo = fixture.run({"-help"});
    // Opening a FIFO for writing normally waits for a reader, and there is none here. A tool that
    // blocked would use up the 240000 ms in run and come back with finished false.
    QVERIFY(onFifo.finished);
    QCOMPARE(onFifo.exitCode, 0);
    QVERIFY(onFifo.err.endsWith("KorvaneSetup: <<< _tWinMain\n\n"));
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_SetupCommandLine)
#include "tst_SetupCommandLine.moc"
