/*
 * Accepts TCP clients, cuts their bytes into request lines and logs what happens in a window.
 * readyRead leads through readSocket to _readFrom, where the client's reader yields lines;
 * _handleLine parses a line and emits a signal whose listener answers on the socket. Two more
 * paths join these: bytesWritten resumes a client held back by unsent replies, and the pause timer
 * takes a line that came without an end. m_sockets decides who is served: a socket is entered
 * before its first read and removed on disconnect.
 */
#include "ZebTcpServerWidget.h"
#include "ui_ZebTcpServerWidget.h"

#include "ZebTcpRequest.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <sys/ioctl.h>

namespace {
const char* const kTitle = "TCPServer";

// Client text shown as it is, but never as more than one log line.
QString oneLine(QString text)
{
    // Tabs and line ends are control characters too, so "a\nb" shows as two letters with a
    // replacement mark between them.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// Bytes that reached the system's buffer but not yet the socket's.
bool bytesArrived(const QTcpSocket* socket)
{
    int count = 0;
    // A closed socket or a failed ioctl counts as no bytes, so _onPause then goes on with what it
    // has.
    return socket->socketDescriptor() >= 0 && ::ioctl(int(socket->socketDescriptor()), FIONREAD, &count) == 0
        && count > 0;
}
} // namespace

ZebTcpServerWidget::ZebTcpServerWidget(quint32 port, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebTcpServerWidget)
    , m_server(new QTcpServer)
{
    m_ui->setupUi(this);
    QTextBrowser* log = m_ui->textBrowser_receivedMessages;
    log->document()->setMaximumBlockCount(kMaxLogLines);
    log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_listenLabel = new QLabel(this);
    m_clientsLabel = new QLabel(this);
    m_ui->statusBar->addWidget(m_listenLabel, 1);
    m_ui->statusBar->addPermanentWidget(m_clientsLabel);
    connect(m_ui->actionClear, &QAction::triggered, log, &QTextBrowser::clear);
    connect(m_ui->actionClose, &QAction::triggered, this, &QWidget::close);

    // The range is tested before the cast, which would turn 65616 into port 80. Port 0 lets the
    // system choose one, which serverPort then reports.
    if (port <= 0xFFFF && m_server->listen(QHostAddress::Any, quint16(port))) {
        connect(this, &ZebTcpServerWidget::MessageIn, this, &ZebTcpServerWidget::displayMessage);
        connect(m_server, &QTcpServer::newConnection, this, &ZebTcpServerWidget::newConnection);
        connect(this, &ZebTcpServerWidget::MessageOut, this,
                [this](QTcpSocket* socket, const QString& text, const QVariant&) { sendMessage(socket, text); });
        log->setPlainText(QStringLiteral("Waiting for a TCP client connection request..."));
    } else {
        QMessageBox::critical(this, QString::fromLatin1(kTitle),
                              QStringLiteral("Unable to start the server: %1.").arg(m_server->errorString()));
    }
    _updateStatus();
}

ZebTcpServerWidget::~ZebTcpServerWidget()
{
    // Deleting a socket emits disconnected, which edits the set: work on a
    // copy, and delete at once (no event loop may be left to run deleteLater).
    const QList<QTcpSocket*> sockets = m_sockets.keys();
    m_sockets.clear();
    for (QTcpSocket* socket : sockets) {
        // Also cuts the lambdas, since they were connected with this as context; no slot runs
        // while the socket is deleted.
        socket->disconnect(this);
        // Hands unsent replies to the system as far as it takes them, without waiting.
        socket->flush();
        delete socket;
    }
    m_server->close();
    // The server has no parent, so it is deleted here. It owns the sockets it accepted, so they
    // must go before it.
    delete m_server;
}

bool ZebTcpServerWidget::isListening() const
{
    return m_server->isListening();
}

quint16 ZebTcpServerWidget::serverPort() const
{
    return m_server->serverPort();
}

QTextBrowser* ZebTcpServerWidget::logView() const
{
    return m_ui->textBrowser_receivedMessages;
}

void ZebTcpServerWidget::newConnection()
{
    // One newConnection signal can stand for several waiting clients.
    while (m_server->hasPendingConnections())
        appendToSocketList(m_server->nextPendingConnection());
}

void ZebTcpServerWidget::appendToSocketList(QTcpSocket* socket)
{
    // A second entry would connect every signal twice and answer each request twice.
    if (!socket || m_sockets.contains(socket))
        return;
    if (m_sockets.size() >= kMaxClients) {
        displayMessage(QStringLiteral("INFO :: Client refused: %1 clients are connected").arg(kMaxClients));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Qt stops reading from the system at this size, so a client that
    // sends faster than it is served is slowed down by TCP itself.
    socket->setReadBufferSize(4 * kReadChunk);
    Client client;
    // As a child of the socket the timer dies with it, so the pointer captured below cannot
    // outlive its socket.
    client.pause = new QTimer(socket);
    client.pause->setSingleShot(true);
    client.pause->setInterval(kPauseMs);
    connect(client.pause, &QTimer::timeout, this, [this, socket] { _onPause(socket); });
    // Must come before any read: _readFrom ignores sockets that are not in the hash.
    m_sockets.insert(socket, client);

    connect(socket, &QTcpSocket::readyRead, this, &ZebTcpServerWidget::readSocket);
    connect(socket, &QTcpSocket::disconnected, this, &ZebTcpServerWidget::discardSocket);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ZebTcpServerWidget::displayError);
    // readyRead is not repeated for bytes already in the socket's buffer, so a client held back in
    // _readFrom would stay stuck without this.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesAvailable() > 0 && socket->bytesToWrite() <= kMaxUnsentBytes)
            _readFrom(socket);
    });
    displayMessage(
        QStringLiteral("INFO :: Client with sockd:%1 is connected to Zebrant").arg(socket->socketDescriptor()));
    _updateStatus();
    // Bytes that came before readyRead was connected are not announced again.
    if (socket->bytesAvailable() > 0)
        _readFrom(socket);
}

void ZebTcpServerWidget::readSocket()
{
    if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
        _readFrom(socket);
}

void ZebTcpServerWidget::_readFrom(QTcpSocket* socket)
{
    const QPointer<QTcpSocket> alive(socket);
    // Listeners run inside _handleLine and may disconnect or delete the socket, so this is asked
    // again before each item and each access to the hash, where operator[] would create a new
    // entry for a lost client.
    const auto served = [&] { return alive && m_sockets.contains(socket); };
    QList<ZebTcpLineReader::Item> items;
    while (served() && socket->bytesAvailable() > 0) {
        // Replies the client does not read hold back its further requests;
        // bytesWritten resumes.
        if (socket->bytesToWrite() > kMaxUnsentBytes)
            break;
        const QByteArray chunk = socket->read(kReadChunk);
        if (chunk.isEmpty())
            break;
        // Looked up afresh for each chunk, because a reference into the hash may not survive
        // changes made by listeners.
        Client& client = m_sockets[socket];
        ++client.arrivals;
        items.clear();
        client.reader.append(chunk.constData(), chunk.size(), items);
        for (const ZebTcpLineReader::Item& item : qAsConst(items)) {
            if (!served())
                return;
            if (item.overLong)
                socket->write(";1");
            else
                _handleLine(socket, item.line);
        }
    }
    if (!served())
        return;
    Client& client = m_sockets[socket];
    // start() on a running timer restarts it, so the pause counts from the latest read: "get;gain"
    // without '\n' is handled after 100 ms of silence.
    if (client.reader.hasPending())
        client.pause->start();
    else
        client.pause->stop();
}

void ZebTcpServerWidget::_onPause(QTcpSocket* socket)
{
    if (!m_sockets.contains(socket))
        return;
    // Bytes still waiting (held back, or not yet announced on a busy
    // machine) continue the line: no pause.
    if (socket->bytesAvailable() > 0 || bytesArrived(socket))
        return;
    Client& client = m_sockets[socket];
    if (client.reader.hasPending())
        _handleLine(socket, client.reader.takePending());
}

void ZebTcpServerWidget::_handleLine(QTcpSocket* socket, const QByteArray& line)
{
    const ZebTcpRequest request = ZebTcpRequest::parse(line);
    switch (request.kind) {
    case ZebTcpRequest::Set:
        // The listener answers during this emit and may drop the socket, so nothing after it
        // touches socket; the log line uses request alone.
        emit newSetFature(socket, request.name, QVariant(request.value));
        emit MessageIn(QStringLiteral("set: ") + request.name + QLatin1Char(' ') + request.value);
        break;
    case ZebTcpRequest::Get:
        emit newGetFature(socket, request.name);
        emit MessageIn(QStringLiteral("get: ") + request.name);
        break;
    case ZebTcpRequest::Malformed:
        socket->write(request.malformedReply());
        break;
    case ZebTcpRequest::Ignored:
        break;
    }
}

void ZebTcpServerWidget::discardSocket()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    // Removing the entry first makes served() false for a _readFrom still running further up the
    // stack.
    if (m_sockets.remove(socket) > 0) {
        displayMessage(QStringLiteral("INFO :: TCP Client Disconnected ! "));
        _updateStatus();
    }
    // The socket is still emitting disconnected, so it must not be deleted before control is back
    // in the event loop.
    socket->deleteLater();
}

void ZebTcpServerWidget::displayError(QAbstractSocket::SocketError socketError)
{
    switch (socketError) {
    // A client hanging up is ordinary; discardSocket logs it.
    case QAbstractSocket::RemoteHostClosedError:
        return;
    case QAbstractSocket::HostNotFoundError:
        _showInformation(QStringLiteral("The host was not found. Please check the host name and port settings."));
        return;
    default: {
        auto* socket = qobject_cast<QTcpSocket*>(sender());
        _showInformation(
            QStringLiteral("The following error occurred: %1.").arg(socket ? socket->errorString() : QString()));
        return;
    }
    }
}

// A peer must not be able to stack up modal boxes: one box at a time, shown
// without its own event loop; what comes while it is open goes to the log.
void ZebTcpServerWidget::_showInformation(const QString& text)
{
    // WA_DeleteOnClose deletes the box when it is closed, and the QPointer then turns null, so the
    // next error gets a new box.
    if (m_errorBox) {
        displayMessage(text);
        return;
    }
    m_errorBox = new QMessageBox(QMessageBox::Information, QString::fromLatin1(kTitle), text, QMessageBox::Ok, this);
    m_errorBox->setAttribute(Qt::WA_DeleteOnClose);
    m_errorBox->show();
}

void ZebTcpServerWidget::displayMessage(QString str)
{
    QTextBrowser* log = m_ui->textBrowser_receivedMessages;
    QScrollBar* bar = log->verticalScrollBar();
    // The log follows new lines unless the user scrolled back.
    const bool atEnd = !isVisible() || bar->value() == bar->maximum();
    // A separate cursor leaves the user's own selection in the log alone, and insertText takes the
    // text as plain, so markup from a client is not interpreted.
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; adding another would leave a blank line on top.
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(oneLine(str));
    if (atEnd)
        bar->setValue(bar->maximum());
}

void ZebTcpServerWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QScrollBar* bar = m_ui->textBrowser_receivedMessages->verticalScrollBar();
    // Opening the window shows the newest lines, wherever it was scrolled before.
    bar->setValue(bar->maximum());
}

// featurename is the whole text to send, written without a line end. The boxes here are modal and
// hold the caller until they are dismissed.
void ZebTcpServerWidget::sendMessage(QTcpSocket* socket, QString featurename)
{
    if (!socket) {
        QMessageBox::critical(this, QString::fromLatin1(kTitle), QStringLiteral("Not connected"));
        return;
    }
    if (socket->isOpen())
        socket->write(featurename.toUtf8());
    else
        QMessageBox::critical(this, QString::fromLatin1(kTitle), QStringLiteral("Socket doesn't seem to be opened"));
}

// Call it after each change to m_sockets while the window lives; the labels do not follow by
// themselves.
void ZebTcpServerWidget::_updateStatus()
{
    m_listenLabel->setText(m_server->isListening()
                               ? QStringLiteral("Listening on port %1, all network interfaces")
                                     .arg(m_server->serverPort())
                               : QStringLiteral("Not listening"));
    m_clientsLabel->setText(QStringLiteral("Clients: %1").arg(m_sockets.size()));
}
