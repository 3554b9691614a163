/*
 * Runs the viewer's main window inside the test process and checks its TCP feature server, from
 * bytes on a socket to values in a simulated camera. The table-driven tests of the line reader,
 * the request parser and the port argument call those directly; the others build a ZebMainWindow,
 * open cameras where needed and talk to the server through Client or an external Python script.
 * Server and clients share one thread, so a blocking wait would stall both ends. Replies carry no
 * terminator, so tests compare exact byte counts and end with a sentinel request. The fixture
 * holds the window, the simulator control and the message box catcher, and cleanup() tears them
 * down in a fixed order after each test or data row.
 */
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebFeatureManager.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebSettings.h"
#include "ZebSimControl.h"
#include "ZebTcpLineReader.h"
#include "ZebTcpRequest.h"
#include "ZebTcpServerWidget.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {
const QString kMono = QStringLiteral("ZKG-130M (Ready)");
const char* const kColourId = "ZKG500C-21B0042";
// Upper limit in milliseconds. The waits poll and end as soon as their condition holds, so a large
// value costs time only when a test fails.
constexpr int kWait = 30000;
// A line with no semicolon is malformed to the parser, which answers it with the line plus ";1".
// That answer needs no camera, so the pair works as an end marker in whatever state the viewer is.
const QByteArray kPing = "ping\n";
const QByteArray kPong = "ping;1";

// A client in the test's own thread: the server needs the event loop, so
// every wait here runs it.
class Client
{
public:
    // The outcome of the wait is dropped, so callers check isConnected() themselves. Pass false
    // when the server may close the connection at once: the connected state could then be over
    // before a poll sees it, and the wait would run to its limit.
    explicit Client(quint16 port, bool waitForConnection = true)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // The server accepts only while the event loop runs.
        if (waitForConnection)
            (void)QTest::qWaitFor([&] { return isConnected(); }, kWait);
    }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket& socket() { return m_socket; }
    void send(const QByteArray& bytes)
    {
        // write() only queues the bytes; flush() hands the socket what it accepts now. Anything
        // left goes out while a later wait runs the event loop.
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Waits for exactly expected.size() bytes and takes them.
    QByteArray take(int count)
    {
        // A short result shows as a failed comparison.
        (void)QTest::qWaitFor([&] {
            // TCP may deliver a reply in pieces, so each poll adds what has arrived to the bytes
            // kept from earlier calls.
            m_received += m_socket.readAll();
            return m_received.size() >= count;
        }, kWait);
        // After a timeout left() returns the fewer bytes there are. Bytes beyond count stay in
        // m_received and head the result of the next take().
        const QByteArray head = m_received.left(count);
        m_received.remove(0, count);
        return head;
    }
    // The replies to requests (each "\n"-terminated here), then the sentinel:
    // a missing or stray byte shows in the result.
    QByteArray exchange(const QByteArray& requests, int expectedSize)
    {
        // Requests and sentinel leave in one write, so the server also has to cut several lines
        // out of one stream.
        send(requests + kPing);
        // For "get;Width\n" with the reply "get;Width;0;2", expectedSize is 13 and the sentinel
        // adds 6, so 19 bytes are taken. One stray byte ahead of the sentinel pushes its last byte
        // out of the result, and the comparison fails.
        return take(expectedSize + kPong.size());
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// Listening on port 0 lets the system choose an unused port. The probe closes on return, which
// frees the port for the viewer but also for other processes; startViewer() handles that race by
// trying again.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
} // namespace

// The TCP feature server in the viewer: line reading, the protocol, routing
// to the active camera window, the log window and shut-down, over the
// simulated SDK with real sockets.
class tst_ZebTcpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Qt Test calls a slot ending in _data first and then runs the test of the same name once per
    // row, with cleanup() after each row. A test that starts a viewer therefore starts a new one
    // for each row.
    void lineReaderCutsTheStream_data();
    void lineReaderCutsTheStream();
    void requestLinesAreParsed_data();
    void requestLinesAreParsed();
    void portArgument_data();
    void portArgument();
    void portArgumentDecidesTheServer_data();
    void portArgumentDecidesTheServer();
    void portInUseIsShownAndTheViewerRunsOn();
    void outsideClientDrivesTheActiveCamera();
    void sdkFailuresAnswerStatus1_data();
    void sdkFailuresAnswerStatus1();
    void requestsGoToTheLastActivatedCameraWindow_data();
    void requestsGoToTheLastActivatedCameraWindow();
    void logShowsClientTextAsPlainText();
    void logKeepsItsLastThousandLines();
    void closingWithClientsConnectedClosesTheirConnections();
    void clientsBeyondTheLimitAreRefused();

private:
    bool startViewer(const QStringList& arguments = {});
    // Needs a viewer that has a server widget; without one tcpServerWidget() is null.
    quint16 port() const { return m_window->tcpServerWidget()->serverPort(); }
    ZebCameraWindow* openCamera(const QString& cameraText);
    // Asks the simulator for the value by the camera's handle instead of going through the TCP
    // server, so a test can tell a write that arrived from one that was merely answered.
    QByteArray remoteValue(ZebCameraWindow* window, const char* name)
    {
        return m_sim->value(window->camera()->remoteDeviceFeatureManager()->handle(), name);
    }
    bool runOutsideClient(const QStringList& arguments);

    // ZKSIM_CALL_LOG names a file in this directory, so it has to last as long as the test object
    // and not just one test.
    QTemporaryDir m_tmp;
    // Collects the message boxes of the current test. cleanup() compares their texts with
    // m_expectedBoxes, so a box that a test did not announce there fails it.
    std::unique_ptr<ZebMessageBoxCatcher> m_boxes;
    QStringList m_expectedBoxes;
    std::unique_ptr<ZebMainWindow> m_window;
    // Declared after m_window so that it is destroyed first, the same order as in cleanup().
    std::unique_ptr<ZebSimControl> m_sim;
};

void tst_ZebTcpServer::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    // The viewer's debug line for every reply would hide the test's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY(m_tmp.isValid());
    // Set before the first viewer is built, so that the simulated SDK finds the path in the
    // environment when it starts.
    qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_tmp.filePath("calls.log")));
    // The same transport type that openCamera() asks for.
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
    m_boxes.reset(new ZebMessageBoxCatcher);
}

// Qt Test calls this after each test function or row, also when a check failed midway, so m_sim
// and m_window may be null here.
void tst_ZebTcpServer::cleanup()
{
    // With the arrow this calls the simulator control's own reset(), which needs the object alive;
    // the dot form after it destroys the object.
    if (m_sim)
        m_sim->reset();
    m_sim.reset();
    // The window goes before the boxes are compared, so a message box raised while it is being
    // destroyed counts too.
    m_window.reset();
    QCOMPARE(m_boxes->texts(), m_expectedBoxes);
    m_boxes.reset(new ZebMessageBoxCatcher);
    m_expectedBoxes.clear();
}

// A viewer with "tcpP <free port>"; a port taken by another process between
// the pick and the listen is picked again.
bool tst_ZebTcpServer::startViewer(const QStringList& arguments)
{
    // Each attempt builds a new main window and picks a new port, because init() reads the port
    // from the arguments and a window whose server failed to listen is of no use here.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_window.reset(new ZebMainWindow);
        QStringList args = arguments;
        if (args.isEmpty())
            args = QStringList{QStringLiteral("Zebrant64"), QStringLiteral("tcpP"), QString::number(freePort())};
        // A failed init() is not a port clash, so it ends the start at once instead of using up
        // attempts.
        if (!m_window->init(args)) {
            qWarning("The viewer did not start");
            return false;
        }
        // No server widget means that the arguments asked for no server, which is a valid start;
        // trying again would change nothing.
        if (!m_window->tcpServerWidget() || m_window->tcpServerWidget()->isListening())
            break;
        // Drops the message box about the taken port, which would otherwise fail the test in
        // cleanup().
        m_boxes.reset(new ZebMessageBoxCatcher);
    }
    m_window->resize(1400, 900);
    m_window->show();
    m_sim.reset(new ZebSimControl);
    return QTest::qWaitForWindowExposed(m_window.get()) && m_sim->isValid();
}

ZebCameraWindow* tst_ZebTcpServer::openCamera(const QString& cameraText)
{
    // Callers check the returned pointer, so a camera that does not open ends the test before the
    // pointer is used.
    return zebPickCamera(m_window.get(), QStringLiteral("GEV"), cameraText);
}

// tests/app/tcp_client.py against this process's server while the event loop runs.
bool tst_ZebTcpServer::runOutsideClient(const QStringList& arguments)
{
    QProcess client;
    // Puts the script's error output into the same stream, so a Python traceback shows in the
    // warning below.
    client.setProcessChannelMode(QProcess::MergedChannels);
    // The build has to provide ZEB_TEST_SOURCE_DIR for the script's path and ZEB_PYTHON for the
    // interpreter.
    const QString script = QString::fromLocal8Bit(qgetenv("ZEB_TEST_SOURCE_DIR")) + "/tests/app/tcp_client.py";
    client.start(QString::fromLocal8Bit(qgetenv("ZEB_PYTHON")), QStringList{script} + arguments);
    // waitForFinished() would block this thread, and with it the server that the script is waiting
    // for. Polling keeps the event loop running, for up to four minutes.
    const bool ended = QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 240000);
    const QByteArray output = client.readAll();
    if (!ended || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        qWarning().noquote() << "tcp_client.py" << arguments.join(' ') << "failed:\n" << output;
        // After a timeout the script is still running, so it is ended and waited for before the
        // QProcess goes out of scope.
        client.kill();
        client.waitForFinished();
        return false;
    }
    return true;
}

// Each row gives the chunks as they arrive, the lines expected from them and the bytes that stay
// buffered at the end. The rows around 510, 511 and 512 bytes fix the limit: a line may take 511
// bytes with its line end counted.
void tst_ZebTcpServer::lineReaderCutsTheStream_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("lines"); // "<over-long>" marks one
    QTest::addColumn<QByteArray>("pending");

    const QByteArray over = "<over-long>";
    QTest::newRow("one line") << QList<QByteArray>{"get;Width\n"} << QList<QByteArray>{"get;Width"} << QByteArray();
    QTest::newRow("pipelined in one chunk")
        << QList<QByteArray>{"get;A\nset;B;1\n\nget;C\n"} << QList<QByteArray>{"get;A", "set;B;1", "", "get;C"}
        << QByteArray();
    QTest::newRow("split request stays whole")
        << QList<QByteArray>{"set;Gain;1", "5\n"} << QList<QByteArray>{"set;Gain;15"} << QByteArray();
    QTest::newRow("no line end waits") << QList<QByteArray>{"get;Width"} << QList<QByteArray>{}
                                       << QByteArray("get;Width");
    QTest::newRow("carriage return is left for trimming")
        << QList<QByteArray>{"get;Width\r\n"} << QList<QByteArray>{"get;Width\r"} << QByteArray();
    // 510 letters and the line end make 511 bytes, the longest line that is still delivered.
    QTest::newRow("line end as byte 511 fits")
        << QList<QByteArray>{QByteArray(510, 'a') + "\n"} << QList<QByteArray>{QByteArray(510, 'a')} << QByteArray();
    // Same length without the line end: the next byte may still be one, so nothing is reported
    // yet.
    QTest::newRow("510 bytes wait") << QList<QByteArray>{QByteArray(510, 'a')} << QList<QByteArray>{}
                                    << QByteArray(510, 'a');
    // Byte 511 is not a line end, so the line can no longer fit. It is reported at once, without
    // waiting for its end, and nothing stays buffered.
    QTest::newRow("511 bytes without line end")
        << QList<QByteArray>{QByteArray(511, 'a')} << QList<QByteArray>{over} << QByteArray();
    QTest::newRow("over-long, then a request")
        << QList<QByteArray>{QByteArray(600, 'x') + "\nget;Width\n"} << QList<QByteArray>{over, "get;Width"}
        << QByteArray();
    // The limit is crossed in the second chunk, at 600 bytes, and the marker appears there. The
    // third chunk and the "x" up to the line end are dropped without a second marker, and "get;A"
    // is then put together from the last two chunks.
    QTest::newRow("over-long dropped across chunks")
        << QList<QByteArray>{QByteArray(300, 'x'), QByteArray(300, 'x'), QByteArray(300, 'x'), "x\nget;A", "\n"}
        << QList<QByteArray>{over, "get;A"} << QByteArray();
    QTest::newRow("over-long answered once for a megabyte")
        << QList<QByteArray>{QByteArray(1 << 20, 'y'), QByteArray(1 << 20, 'y'), "\n", "get;A\n"}
        << QList<QByteArray>{over, "get;A"} << QByteArray();
    // The line end closes the first over-long line, so the 512 bytes after it count as a new one
    // and earn a marker of their own although no line end follows.
    QTest::newRow("two over-long lines") << QList<QByteArray>{QByteArray(512, 'x') + "\n" + QByteArray(512, 'z')}
                                         << QList<QByteArray>{over, over} << QByteArray();
    // The length is given because the text starts with a zero byte; a QByteArray built from the
    // pointer alone would be empty.
    QTest::newRow("binary bytes pass") << QList<QByteArray>{QByteArray("\x00\xff;\x01\n", 5)}
                                       << QList<QByteArray>{QByteArray("\x00\xff;\x01", 4)} << QByteArray();
}

void tst_ZebTcpServer::lineReaderCutsTheStream()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, pending);

    ZebTcpLineReader reader;
    QList<QByteArray> got;
    for (const QByteArray& chunk : chunks) {
        // A new list for each chunk, so got receives each item once, in order of arrival.
        QList<ZebTcpLineReader::Item> items;
        reader.append(chunk.constData(), chunk.size(), items);
        for (const ZebTcpLineReader::Item& item : items)
            got << (item.overLong ? QByteArray("<over-long>") : item.line);
        // Checked after each chunk and not just at the end: memory per client must stay bounded
        // while an endless line is coming in, as in the megabyte row.
        QVERIFY(reader.bufferedBytes() < ZebTcpLineReader::kMaxLineBytes);
    }
    QCOMPARE(got, lines);
    // Comes after the lines are compared because it takes the unfinished rest out of the reader;
    // the next check confirms that none is left.
    QCOMPARE(reader.takePending(), pending);
    QVERIFY(!reader.hasPending());
}

void tst_ZebTcpServer::requestLinesAreParsed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("malformedReply");

    const int get = ZebTcpRequest::Get;
    const int set = ZebTcpRequest::Set;
    const int ignored = ZebTcpRequest::Ignored;
    const int malformed = ZebTcpRequest::Malformed;
    // Qt Test stores a bare string literal in a row as a QString, which suits name and value; the
    // QByteArray columns need the explicit constructor.
    QTest::newRow("get") << QByteArray("get;Width") << get << "Width" << "" << QByteArray();
    QTest::newRow("trimmed") << QByteArray(" get;Width \r") << get << "Width" << "" << QByteArray();
    // The semicolon makes two parts even when nothing follows it, so this is a get with an empty
    // name and not a malformed line.
    QTest::newRow("get, empty name") << QByteArray("get;") << get << "" << "" << QByteArray();
    QTest::newRow("set") << QByteArray("set;Width;640") << set << "Width" << "640" << QByteArray();
    QTest::newRow("set, empty value") << QByteArray("set;Width;") << set << "Width" << "" << QByteArray();
    // Trimming applies to the line as a whole: the blank after 640 goes, while those next to the
    // semicolons stay part of name and value.
    QTest::newRow("inner blanks kept") << QByteArray("set; Width ; 640 ") << set << " Width " << " 640"
                                       << QByteArray();
    QTest::newRow("UTF-8 name") << QByteArray("get;Breite\xc3\xa4") << get << QString::fromUtf8("Breite\xc3\xa4")
                                << "" << QByteArray();
    // Verbs are case-sensitive. Two or three parts that do not form a get with one argument or a
    // set with two are ignored, which the parser keeps apart from malformed.
    QTest::newRow("upper-case get") << QByteArray("GET;Width") << ignored << "" << "" << QByteArray();
    QTest::newRow("upper-case set") << QByteArray("Set;Width;1") << ignored << "" << "" << QByteArray();
    QTest::newRow("three parts, get") << QByteArray("get;Width;1") << ignored << "" << "" << QByteArray();
    QTest::newRow("two parts, set") << QByteArray("set;Width") << ignored << "" << "" << QByteArray();
    // One part, or four, is malformed. The reply is the trimmed line plus ";1", so an empty line
    // gives just ";1".
    QTest::newRow("empty") << QByteArray("") << malformed << "" << "" << QByteArray(";1");
    QTest::newRow("blanks only") << QByteArray(" \t\r") << malformed << "" << "" << QByteArray(";1");
    QTest::newRow("one part") << QByteArray("hello") << malformed << "" << "" << QByteArray("hello;1");
    QTest::newRow("four parts") << QByteArray("a;b;c;d") << malformed << "" << "" << QByteArray("a;b;c;d;1");
    QTest::newRow("rich text") << QByteArray("<b>x</b>") << malformed << "" << "" << QByteArray("<b>x</b>;1");
}

void tst_ZebTcpServer::requestLinesAreParsed()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, malformedReply);

    const ZebTcpRequest request = ZebTcpRequest::parse(line);
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.name, name);
    QCOMPARE(request.value, value);
    // malformedReply() is called for this kind alone; the column stays empty in the other rows.
    if (kind == ZebTcpRequest::Malformed)
        QCOMPARE(request.malformedReply(), malformedReply);
}

// Port 0 means that no server is wanted. The flag is set only for a number above 65535; text, a
// negative number or a missing one gives 0 without the flag. The keyword counts only directly
// after the program name and in this exact case.
void tst_ZebTcpServer::portArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<quint32>("port");
    QTest::addColumn<bool>("outOfRange");

    QTest::newRow("5000") << QStringList{"Zebrant64", "tcpP", "5000"} << 5000u << false;
    QTest::newRow("65535") << QStringList{"Zebrant64", "tcpP", "65535"} << 65535u << false;
    QTest::newRow("70000") << QStringList{"Zebrant64", "tcpP", "70000"} << 0u << true;
    QTest::newRow("65536") << QStringList{"Zebrant64", "tcpP", "65536"} << 0u << true;
    QTest::newRow("0") << QStringList{"Zebrant64", "tcpP", "0"} << 0u << false;
    QTest::newRow("50a") << QStringList{"Zebrant64", "tcpP", "50a"} << 0u << false;
    QTest::newRow("negative") << QStringList{"Zebrant64", "tcpP", "-1"} << 0u << false;
    QTest::newRow("no number") << QStringList{"Zebrant64", "tcpP"} << 0u << false;
    QTest::newRow("second position") << QStringList{"Zebrant64", "winStyle", "tcpP", "5000"} << 0u << false;
    QTest::newRow("lower case") << QStringList{"Zebrant64", "tcpp", "5000"} << 0u << false;
}

void tst_ZebTcpServer::portArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(quint32, port);
    QFETCH(bool, outOfRange);
    // Starts as the opposite of the expected value, so the test passes only if the function writes
    // the flag in both cases.
    bool tooLarge = !outOfRange;
    QCOMPARE(ZebMainWindow::tcpPortFromArguments(arguments, &tooLarge), port);
    QCOMPARE(tooLarge, outOfRange);
}

void tst_ZebTcpServer::portArgumentDecidesTheServer_data()
{
    QTest::addColumn<QString>("port"); // "free": a free port
    QTest::addColumn<bool>("server");

    QTest::newRow("free port") << "free" << true;
    QTest::newRow("70000") << "70000" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("50a") << "50a" << false;
}

void tst_ZebTcpServer::portArgumentDecidesTheServer()
{
    QFETCH(QString, port);
    QFETCH(bool, server);

    if (port == QLatin1String("free"))
        QVERIFY(startViewer());
    else
        QVERIFY(startViewer({QStringLiteral("Zebrant64"), QStringLiteral("tcpP"), port}));
    QStringList menuBarTexts;
    for (QAction* action : m_window->menuBar()->actions())
        menuBarTexts << action->text();
    QCOMPARE(menuBarTexts.contains(QStringLiteral("&TcpServer")), server);
    QCOMPARE(m_window->tcpServerWidget() != nullptr, server);
    if (!server) {
        // A number that was turned down, such as 70000, must not linger as the viewer's port.
        QCOMPARE(m_window->tcpPort(), 0u);
        return;
    }
    ZebTcpServerWidget* widget = m_window->tcpServerWidget();
    QVERIFY(widget->isListening());
    QCOMPARE(quint32(widget->serverPort()), m_window->tcpPort());
    // The log window is a top-level window without a parent, so Qt does not close it along with
    // the main window; the viewer has to, as the last check of this test requires.
    QVERIFY(!widget->parentWidget());
    QVERIFY(widget->isWindow());
    QCOMPARE(widget->windowTitle(), QStringLiteral("QTCPServer"));
    QCOMPARE(widget->objectName(), QStringLiteral("ZebTcpServerWidget"));
    QCOMPARE(widget->size(), QSize(557, 387));
    // findChild() looks widgets up by object name, and QVERIFY2 prints the name that is missing.
    for (const char* name : {"menuBar", "mainToolBar", "statusBar", "textBrowser_receivedMessages"})
        QVERIFY2(widget->findChild<QWidget*>(name), name);
    for (const char* name : {"gridLayout", "gridLayout_2", "gridLayout_3", "horizontalLayout"})
        QVERIFY2(widget->findChild<QLayout*>(name), name);
    // The server listens from the start while its window stays hidden until the menu action opens
    // it.
    QVERIFY(!widget->isVisible());
    m_window->tcpServerAction()->trigger();
    QVERIFY(widget->isVisible());
    // Closing the main window closes the log window too.
    m_window->close();
    QVERIFY(!widget->isVisible());
}

void tst_ZebTcpServer::portInUseIsShownAndTheViewerRunsOn()
{
    // Holds the port for the whole test, so the viewer's own listen is bound to fail. The window
    // is built here directly because startViewer() would treat the clash as bad luck and try
    // again.
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64"), QStringLiteral("tcpP"),
                            QString::number(occupant.serverPort())}));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts().size(), 1, kWait);
    // Announces the box to cleanup(), which would otherwise fail the test over it.
    m_expectedBoxes = m_boxes->texts();
    QVERIFY2(m_boxes->texts().at(0).startsWith(QStringLiteral("Unable to start the server: ")),
             qPrintable(m_boxes->texts().at(0)));
    QCOMPARE(m_boxes->titles().at(0), QStringLiteral("TCPServer"));
    ZebTcpServerWidget* widget = m_window->tcpServerWidget();
    QVERIFY(widget);
    QVERIFY(!widget->isListening());
    // The "Waiting" line is the first log entry of a server that listens, so it must be absent
    // here.
    QVERIFY(!widget->logView()->toPlainText().contains(QStringLiteral("Waiting")));

    // The viewer runs on: it opens cameras, and the log window opens.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_sim.reset(new ZebSimControl);
    QVERIFY(openCamera(kMono));
    m_window->tcpServerAction()->trigger();
    QVERIFY(widget->isVisible());
}

void tst_ZebTcpServer::outsideClientDrivesTheActiveCamera()
{
    QVERIFY(startViewer());
    ZebCameraWindow* window = openCamera(kMono);
    QVERIFY(window);
    // The script runs to its end before the checks that follow, so these see the values its last
    // writes left behind.
    QVERIFY(runOutsideClient({QStringLiteral("--port"), QString::number(port()), QStringLiteral("--camera")}));
    // The writes reached the camera.
    QCOMPARE(remoteValue(window, "Width"), QByteArray("640"));
    QCOMPARE(remoteValue(window, "PixelFormat"), QByteArray("Mono12"));
    QCOMPARE(remoteValue(window, "OffsetX"), QByteArray("0"));

    // The log window after the run.
    ZebTcpServerWidget* log = m_window->tcpServerWidget();
    m_window->tcpServerAction()->trigger();
    log->resize(760, 420);
    QVERIFY(QTest::qWaitForWindowExposed(log));
    QTRY_VERIFY(log->logView()->toPlainText().contains(QStringLiteral("set: Width 640")));
    zebSaveShot(log->grab(), QStringLiteral("tcp_server_log.png"));
}

// Each row makes one SDK function fail for one feature. A failed read answers with the value 0 and
// status 1, as in "get;Width;0;1"; a failed write repeats the value sent, as in "set;Width;640;1".
void tst_ZebTcpServer::sdkFailuresAnswerStatus1_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    // The SDK delivers the value with -1005: still a failed read.
    QTest::newRow("integer read") << QByteArray("ZKFeatureGetValueInt64") << QByteArray("Width") << -1005
                                  << QByteArray("get;Width\n") << QByteArray("get;Width;0;1");
    QTest::newRow("float read") << QByteArray("ZKFeatureGetValueFloat") << QByteArray("ExposureTime") << -1010
                                << QByteArray("get;ExposureTime\n") << QByteArray("get;ExposureTime;0;1");
    QTest::newRow("enumeration read") << QByteArray("ZKFeatureGetValueEnum") << QByteArray("PixelFormat") << -1010
                                      << QByteArray("get;PixelFormat\n") << QByteArray("get;PixelFormat;0;1");
    QTest::newRow("integer write") << QByteArray("ZKFeatureSetValueInt64") << QByteArray("Width") << -1010
                                   << QByteArray("set;Width;640\n") << QByteArray("set;Width;640;1");
    QTest::newRow("enumeration write") << QByteArray("ZKFeatureSetValueEnum") << QByteArray("PixelFormat") << -1010
                                       << QByteArray("set;PixelFormat;Mono8\n")
                                       << QByteArray("set;PixelFormat;Mono8;1");
}

void tst_ZebTcpServer::sdkFailuresAnswerStatus1()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, feature);
    QFETCH(int, code);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    QVERIFY(startViewer());
    ZebCameraWindow* window = openCamera(kMono);
    QVERIFY(window);
    const QByteArray before = remoteValue(window, feature.constData());
    // The fault is set after the camera has opened, so that opening, which may use the same SDK
    // functions, is not disturbed.
    QCOMPARE(m_sim->setFault(function.constData(), feature, code), 0);
    Client client(port());
    QVERIFY(client.isConnected());
    QCOMPARE(client.exchange(request, reply.size()), reply + kPong);
    // For the write rows this shows that a request answered with status 1 left the camera as it
    // was.
    QCOMPARE(remoteValue(window, feature.constData()), before);
}

// Without any sub-window a request is answered with status 2. With an active sub-window that is
// read-only or holds no camera there is no reply at all, so the expected bytes are empty and only
// the sentinel comes back.
void tst_ZebTcpServer::requestsGoToTheLastActivatedCameraWindow_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("requests");
    QTest::addColumn<QByteArray>("replies");

    QTest::newRow("no sub-window") << "none" << QByteArray("get;Width\nset;Width;640\n")
                                   << QByteArray("get;Width;0;2set;Width;640;2");
    QTest::newRow("read-only camera window") << "read-only" << QByteArray("get;Width\nset;Width;640\n")
                                             << QByteArray();
    QTest::newRow("sub-window without camera window") << "no camera" << QByteArray("get;Width\nset;Width;640\n")
                                                      << QByteArray();
    QTest::newRow("two cameras, the first activated last")
        << "first" << QByteArray("get;DeviceModelName\n") << QByteArray("get;DeviceModelName;ZKG-130M;0");
    QTest::newRow("two cameras, the second activated last")
        << "second" << QByteArray("get;DeviceModelName\n") << QByteArray("get;DeviceModelName;ZKG-500C;0");
}

void tst_ZebTcpServer::requestsGoToTheLastActivatedCameraWindow()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, requests);
    QFETCH(QByteArray, replies);

    QVERIFY(startViewer());
    QMdiArea* area = m_window->mdiArea();
    if (setup == QLatin1String("read-only")) {
        // Has to come before the camera is opened, since the access status decides the text in the
        // camera list and the mode of the window.
        QCOMPARE(m_sim->setAccessStatus(QByteArray(), kColourId, 2), 0);
        ZebCameraWindow* window = openCamera(QStringLiteral("ZKG-500C (Read-Only)"));
        QVERIFY(window);
        QVERIFY(window->isReadOnly());
    } else if (setup == QLatin1String("no camera")) {
        QVERIFY(openCamera(kMono));
        // The MDI area takes ownership of the label through its sub-window, so nothing is deleted
        // here.
        QMdiSubWindow* plain = area->addSubWindow(new QLabel(QStringLiteral("notes")));
        plain->show();
        area->setActiveSubWindow(plain);
        QCOMPARE(area->activeSubWindow(), plain);
    } else if (setup != QLatin1String("none")) {
        QMdiSubWindow* first = nullptr;
        QVERIFY(openCamera(kMono));
        first = area->activeSubWindow();
        QVERIFY(openCamera(QStringLiteral("ZKG-500C (Ready)")));
        QMdiSubWindow* second = area->activeSubWindow();
        // Guards the rows that follow from it: if the second camera had not become active in a
        // sub-window of its own, choosing between the two would prove nothing.
        QVERIFY(first != second);
        area->setActiveSubWindow(setup == QLatin1String("first") ? first : second);
        // Using the log window meanwhile changes nothing.
        m_window->tcpServerAction()->trigger();
        // The log window is a separate top-level window. Giving it the focus must not change which
        // camera sub-window the requests go to.
        m_window->tcpServerWidget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->tcpServerWidget()));
    }

    Client client(port());
    QVERIFY(client.isConnected());
    QCOMPARE(client.exchange(requests, replies.size()), replies + kPong);
}

void tst_ZebTcpServer::logShowsClientTextAsPlainText()
{
    QVERIFY(startViewer());
    ZebTcpServerWidget* widget = m_window->tcpServerWidget();
    QTextBrowser* log = widget->logView();
    QCOMPARE(log->toPlainText(), QStringLiteral("Waiting for a TCP client connection request..."));

    Client client(port());
    QVERIFY(client.isConnected());
    // The carriage return sits inside the name, where trimming does not reach it. The reply
    // returns it unchanged, while the log must show a replacement character.
    const QByteArray requests = "get;Width\nset;Width;640\nset;<b>x</b>;1\nset;a\rINFO :: forged;1\n";
    const QByteArray replies = "get;Width;0;2set;Width;640;2set;<b>x</b>;1;2set;a\rINFO :: forged;1;2";
    QCOMPARE(client.exchange(requests, replies.size()), replies + kPong);

    QStringList lines;
    // Reads the document block by block, one per log line, so that markup taken as rich text or an
    // extra line would show in the texts or the count.
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // The waiting line, the connection line and four requests. The sentinel was sent as well, so
    // this also fixes that malformed lines are not logged.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), QStringLiteral("Waiting for a TCP client connection request..."));
    // The socket number differs from run to run, so only its form is checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^INFO :: Client with sockd:\\d+ is connected to Zebrant$"))
                 .match(lines.at(1))
                 .hasMatch(),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("get: Width"));
    QCOMPARE(lines.at(3), QStringLiteral("set: Width 640"));
    QCOMPARE(lines.at(4), QStringLiteral("set: <b>x</b> 1"));
    // A carriage return in a name cannot start a log line of its own.
    QCOMPARE(lines.at(5), QStringLiteral("set: a") + QChar(QChar::ReplacementCharacter)
                              + QStringLiteral("INFO :: forged 1"));

    client.socket().disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().endsWith(QStringLiteral("INFO :: TCP Client Disconnected ! ")),
                             kWait);
    QTRY_COMPARE_WITH_TIMEOUT(widget->clientCount(), 0, kWait);
}

void tst_ZebTcpServer::logKeepsItsLastThousandLines()
{
    QVERIFY(startViewer());
    Client client(port());
    QVERIFY(client.isConnected());
    QByteArray requests;
    QByteArray replies;
    // No camera is open, so each request gets status 2, but it is logged all the same.
    for (int i = 0; i < 1500; ++i) {
        requests += "get;N" + QByteArray::number(i) + "\n";
        replies += "get;N" + QByteArray::number(i) + ";0;2";
    }
    QCOMPARE(client.exchange(requests, replies.size()), replies + kPong);
    QTextDocument* document = m_window->tcpServerWidget()->logView()->document();
    QCOMPARE(document->blockCount(), ZebTcpServerWidget::kMaxLogLines);
    QCOMPARE(document->lastBlock().text(), QStringLiteral("get: N1499"));
    // The last thousand of the lines written are N500 to N1499, so the waiting line, the
    // connection line and the first 500 requests have been dropped from the top.
    QCOMPARE(document->firstBlock().text(), QStringLiteral("get: N500"));
}

void tst_ZebTcpServer::closingWithClientsConnectedClosesTheirConnections()
{
    QVERIFY(startViewer());
    // Client holds a QTcpSocket, which can be neither copied nor moved, so the vector stores
    // pointers.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back(new Client(port()));
        QVERIFY(clients.back()->isConnected());
    }
    // A client can count as connected as soon as the system has queued it, before the server has
    // accepted it, so the count is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->tcpServerWidget()->clientCount(), 3, kWait);
    // One is in the middle of a line, one has a reply on its way.
    clients.at(1)->send("get;Wid");
    clients.at(2)->send("get;Width\n");
    QCOMPARE(clients.at(2)->take(13), QByteArray("get;Width;0;2"));

    m_window->close();
    // Destroys the viewer as well as closing it; cleanup() copes with the empty pointer.
    m_window.reset();
    for (const auto& client : clients)
        QTRY_COMPARE_WITH_TIMEOUT(client->socket().state(), QAbstractSocket::UnconnectedState, kWait);
}

void tst_ZebTcpServer::clientsBeyondTheLimitAreRefused()
{
    QVERIFY(startViewer());
    ZebTcpServerWidget* widget = m_window->tcpServerWidget();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < ZebTcpServerWidget::kMaxClients; ++i) {
        clients.emplace_back(new Client(port()));
        QVERIFY(clients.back()->isConnected());
    }
    QTRY_COMPARE_WITH_TIMEOUT(widget->clientCount(), ZebTcpServerWidget::kMaxClients, kWait);

    // Does not wait for the connected state, because the server may drop this connection before
    // the state is seen. The check on the next line waits for the end of the connection instead.
    Client refused(port(), false);
    QTRY_COMPARE_WITH_TIMEOUT(refused.socket().state(), QAbstractSocket::UnconnectedState, kWait);
    // The limit is spelled out in this text, so a change of kMaxClients has to be carried over
    // here.
    QVERIFY(widget->logView()->toPlainText().endsWith(QStringLiteral("INFO :: Client refused: 64 clients are connected")));
    QCOMPARE(widget->clientCount(), ZebTcpServerWidget::kMaxClients);
    // Refusing one client must not disturb those already connected: the first one still gets its
    // 13-byte reply and the sentinel.
    QCOMPARE(clients.front()->exchange("get;Width\n", 13), QByteArray("get;Width;0;2") + kPong);

    // A place that frees up is taken again.
    clients.front()->socket().disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(widget->clientCount(), ZebTcpServerWidget::kMaxClients - 1, kWait);
    Client next(port());
    // Waits until the server has counted the new client; the exchange after it then shows that the
    // freed place is fully usable.
    QTRY_COMPARE_WITH_TIMEOUT(widget->clientCount(), ZebTcpServerWidget::kMaxClients, kWait);
    QCOMPARE(next.exchange("get;Width\n", 13), QByteArray("get;Width;0;2") + kPong);
}

// Provides main() with an application object, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_ZebTcpServer)
#include "tst_ZebTcpServer.moc"
