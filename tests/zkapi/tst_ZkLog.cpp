// The SDK log (mask, file, stderr) and the call log of ZKSIM_CALL_LOG.

#include "ZkTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <thread>
#include <unistd.h>
#include <vector>

// Checks two separate outputs of the SDK: its own log, filtered by a level mask and sent to a file
// or stderr, and the call log whose path comes from the environment. The tests write to files in
// one temporary folder, read them back and compare the lines. Log settings belong to the process
// and outlast init and close, so cleanup() switches both outputs off after a test. It does not
// restore the mask, which is why tests that depend on the mask set it first.
class tst_ZkLog : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests and is deleted with the test object. Files of earlier tests and
    // rows are still there, so tests that reuse a name remove the file first.
    QTemporaryDir m_dir;
    QByteArray m_cti = ZkTestSupport::shippedCtiDir();

    QString logPath(const char* name) const { return m_dir.path() + "/" + name; }

private slots:
    void cleanup()
    {
        // Switching off accepts a null path, whereas switching on with one is refused.
        ZKLogEnableFileLogging(false, nullptr);
        ZKLogEnableWindbg(false);
        ZKLibClose();
        qunsetenv("ZKSIM_CALL_LOG");
    }

    void maskFilters_data()
    {
        // A line is written when mask and level share a bit: 0xA holds the bits 2 and 8, so level
        // 8 passes, while mask 0x2 drops it.
        QTest::addColumn<uint32_t>("mask");
        QTest::addColumn<uint32_t>("level");
        QTest::addColumn<bool>("written");
        QTest::newRow("error on error") << 0x2u << 2u << true;
        QTest::newRow("info level, error mask") << 0x2u << 8u << false;
        QTest::newRow("info in error|info") << 0xAu << 8u << true;
        QTest::newRow("tracing off") << 0x0u << 2u << false;
        // The mask 0x1000000E holds the bits 0x10000000, 8, 4 and 2. Level 32 is 0x20 and shares
        // none of them.
        QTest::newRow("entry/exit under the menu bits") << 0x1000000Eu << 32u << false;
        QTest::newRow("entry/exit bit set") << 0x20u << 32u << true;
        QTest::newRow("camera bit") << 0x10000000u << 0x10000000u << true;
    }

    void maskFilters()
    {
        QFETCH(uint32_t, mask);
        QFETCH(uint32_t, level);
        QFETCH(bool, written);
        const QString path = logPath("mask.log");
        // Opening a log appends to it. Without this the marker from the first row would still be
        // in the file when the second row expects none.
        QFile::remove(path);
        QCOMPARE(ZKLogSetGlobalDebugLevel(mask), 0);
        QCOMPARE(ZKLogEnableFileLogging(true, path.toUtf8().constData()), 0);
        // The call returns 0 even when the mask drops the line, so only the file shows whether it
        // was written.
        QCOMPARE(ZKLogTraceA("Zebrant2", level, "%s", "marker line"), 0);
        QCOMPARE(ZKLogEnableFileLogging(false, nullptr), 0);
        QCOMPARE(ZkTestSupport::readFile(path).contains("marker line"), written);
    }

    // The exact path with "//" is used; a '%' in the argument stays as it is;
    // the line carries module and level; opening again appends.
    void fileLoggingToDoubleSlashPath()
    {
        const QString path = m_dir.path() + "//" + "Zebrant_01022024(101112).log";
        QCOMPARE(ZKLogSetGlobalDebugLevel(0x1000000E), 0);
        QCOMPARE(ZKLogEnableFileLogging(true, path.toUtf8().constData()), 0);
        // The text with "%d" is passed as an argument for "%s", so it must not be treated as a
        // format itself.
        QCOMPARE(ZKLogTraceA("Zebrant2", 2, "%s", "ZebCamera::Open Failed! value %d literally"), 0);
        QCOMPARE(ZKLogTraceA("Zebrant2", 8, "%s %d", "formatted", 42), 0);
        // Opens the same file again without switching it off first; the two earlier lines must
        // survive.
        QCOMPARE(ZKLogEnableFileLogging(true, path.toUtf8().constData()), 0);
        QCOMPARE(ZKLogTraceA("Zebrant2", 8, "%s", "after reopening"), 0);
        QCOMPARE(ZKLogEnableFileLogging(false, nullptr), 0);
        QCOMPARE(ZKLogTraceA("Zebrant2", 8, "%s", "after closing"), 0);
        // Read through a path with a single slash, which names the same file as the double slash
        // used for writing.
        const QList<QByteArray> lines = ZkTestSupport::readFile(m_dir.path() + "/Zebrant_01022024(101112).log").split('\n');
        // Each of the three lines ends in a newline, so the split gives a fourth, empty piece. A
        // line from the trace after closing would make it five.
        QCOMPARE(lines.size(), 4); // three lines and the end
        // Expects date, time with milliseconds, module and decimal level, then the message. The
        // two groups capture level and message.
        QRegularExpression form("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[Zebrant2\\] \\[(\\d+)\\] (.*)$");
        const QStringList texts {"ZebCamera::Open Failed! value %d literally", "formatted 42", "after reopening"};
        const QStringList levels {"2", "8", "8"};
        for (int i = 0; i < 3; ++i) {
            QRegularExpressionMatch m = form.match(QString::fromUtf8(lines[i]));
            QVERIFY2(m.hasMatch(), lines[i].constData());
            QCOMPARE(m.captured(1), levels[i]);
            QCOMPARE(m.captured(2), texts[i]);
        }
    }

    void fileLoggingToUnwritablePathFails()
    {
        QCOMPARE(ZKLogEnableFileLogging(true, "/nonexistent/folder/x.log"), int(ZK_ERR_IO));
        QCOMPARE(ZKLogEnableFileLogging(true, nullptr), int(ZK_ERR_INVALID_PARAMETER));
        // With no log open after the two failures, tracing still returns 0, so callers need not
        // check for it.
        QCOMPARE(ZKLogTraceA("Zebrant2", 2, "%s", "goes nowhere"), 0);
    }

    void debuggerOutputGoesToStderr()
    {
        const QString path = logPath("stderr.txt");
        // Empties the buffer first, so that earlier output goes to the real stderr and not into
        // the test file.
        fflush(stderr);
        const int saved = dup(2);
        FILE* f = fopen(path.toUtf8().constData(), "w");
        QVERIFY(f != nullptr);
        // Swaps descriptor 2 itself, which catches output however the library writes to stderr.
        // Until it is restored there are no check macros, because a failed one would return and
        // leave stderr redirected.
        dup2(fileno(f), 2);
        ZKLogSetGlobalDebugLevel(0x2);
        ZKLogEnableWindbg(true);
        ZKLogTraceA("Zebrant2", 2, "%s", "to the debugger");
        ZKLogEnableWindbg(false);
        ZKLogTraceA("Zebrant2", 2, "%s", "not mirrored");
        // Must come before the descriptor is restored, or buffered text would miss the file.
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        fclose(f);
        const QByteArray text = ZkTestSupport::readFile(path);
        QVERIFY(text.contains("[Zebrant2] [2] to the debugger"));
        QVERIFY(!text.contains("not mirrored"));
    }

    // Lines from many threads are whole and none is lost; log state set
    // before init still holds after init and close.
    void loggingFromManyThreads()
    {
        const QString path = logPath("threads.log");
        QFile::remove(path);
        ZKLogSetGlobalDebugLevel(0x8);
        // Logging is set up before init on purpose, as its settings must outlast both init and
        // close.
        QCOMPARE(ZKLogEnableFileLogging(true, path.toUtf8().constData()), 0);
        QCOMPARE(ZKLibInit(m_cti.constData(), "", "", ""), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([t] {
                // The threads use no check macros, which would only leave the lambda. The
                // temporary QByteArray lives until the trace call returns, so its pointer stays
                // valid.
                for (int i = 0; i < 250; ++i)
                    ZKLogTraceA("Zebrant2", 8, "%s", QByteArray("thread %1 line %2 end").replace("%1", QByteArray::number(t)).replace("%2", QByteArray::number(i)).constData());
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(ZKLibClose(), 0);
        QCOMPARE(ZKLogTraceA("Zebrant2", 8, "%s", "after close"), 0);
        const QList<QByteArray> lines = ZkTestSupport::readFile(path).split('\n');
        int mine = 0;
        // Thread numbers run from 0 to 7, so one digit is enough. The pattern is tied to the end
        // of the line, so text cut short or followed by another message fails.
        QRegularExpression form("\\[Zebrant2\\] \\[8\\] thread \\d line \\d+ end$");
        for (const QByteArray& l : lines)
            if (l.contains("thread ")) {
                QVERIFY2(form.match(QString::fromUtf8(l)).hasMatch(), l.constData());
                ++mine;
            }
        // Eight threads with 250 lines each give 2000; a lost line lowers the count.
        QCOMPARE(mine, 8 * 250);
        QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains("after close"); }), 1);
    }

    // The call log records what was asked, in order, with the key arguments.
    void callLogLines()
    {
        const QString path = logPath("calls.log");
        QFile::remove(path);
        qputenv("ZKSIM_CALL_LOG", path.toUtf8());
        QCOMPARE(ZKLibInit(m_cti.constData(), "/r/GeniCam", "/r/cache", "/r/CLProtocol"), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, "ZK_GEV_IF_0", 1);
        QVERIFY(iface != 0);
        ZK_HANDLE device = 0;
        ZK_HANDLE remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, "ZKG130M-21A0011", 3, &device, &remote), 0);
        ZK_DEVICE_INFO info {};
        // The refused call with a null id must still appear in the call log, as "id=(null)".
        QCOMPARE(ZKInterfaceDeviceGetInfo(iface, nullptr, &info), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(ZKDeviceClose(device), 0);
        QCOMPARE(ZKLibClose(), 0);
        const QList<QByteArray> lines = ZkTestSupport::readFile(path).trimmed().split('\n');
        // Most entries stop at "=0x" because handle values are not fixed; the device handle is
        // known here and is compared in hex. The second to fifth lines come from
        // openFirstInterface().
        const QList<QByteArray> expectedStarts {
            "ZKLibInit path=" + m_cti + " root=/r/GeniCam cache=/r/cache clprotocol=/r/CLProtocol",
            "ZKLibSystemOpen index=1",
            "ZKSystemUpdateInterfaceList timeout=1000 system=0x",
            "ZKSystemInterfaceOpen id=ZK_GEV_IF_0 system=0x",
            "ZKInterfaceUpdateDeviceList timeout=1000 iface=0x",
            "ZKInterfaceDeviceOpen id=ZKG130M-21A0011 mode=3 iface=0x",
            "ZKInterfaceDeviceGetInfo id=(null) iface=0x",
            "ZKDeviceClose device=0x" + QByteArray::number(qulonglong(device), 16),
            "ZKLibClose",
        };
        // Equal sizes rule out additional lines, so the loop below compares the complete log.
        QCOMPARE(lines.size(), expectedStarts.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expectedStarts[i]), lines[i].constData());
    }

    void callLogFollowsTheEnvironmentAtEachInit()
    {
        const QString first = logPath("first.log");
        const QString second = logPath("second.log");
        QFile::remove(first);
        QFile::remove(second);
        qputenv("ZKSIM_CALL_LOG", first.toUtf8());
        QCOMPARE(ZKLibInit(m_cti.constData(), "", "", ""), 0);
        QCOMPARE(ZKLibClose(), 0);
        // The variable changes while the library is closed, and the next init picks up the new
        // path.
        qputenv("ZKSIM_CALL_LOG", second.toUtf8());
        QCOMPARE(ZKLibInit("/elsewhere", "", "", ""), 0);
        QCOMPARE(ZKLibClose(), 0);
        qunsetenv("ZKSIM_CALL_LOG");
        QCOMPARE(ZKLibInit(m_cti.constData(), "", "", ""), 0);
        uint32_t n = 0;
        ZKLibSystemGetCount(&n);
        QCOMPARE(ZkTestSupport::readFile(first).count("ZKLibInit"), 1);
        // The exact text shows that the third init and the count call, made with the variable
        // unset, did not go on writing to the second file.
        QCOMPARE(ZkTestSupport::readFile(second), QByteArray("ZKLibInit path=/elsewhere root= cache= clprotocol=\nZKLibClose\n"));
    }
};

QTEST_GUILESS_MAIN(tst_ZkLog)
#include "tst_ZkLog.moc"
