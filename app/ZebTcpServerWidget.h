#pragma once

#include "ZebTcpLineReader.h"

#include <QAbstractSocket>
#include <QHash>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace Ui {
class ZebTcpServerWidget;
}

class QLabel;
class QMessageBox;
class QTcpServer;
class QTcpSocket;
class QTextBrowser;
class QTimer;

// The TCP feature server and its log window. Clients send "get;<name>" and
// "set;<name>;<value>" lines; requests go out as newGetFature/newSetFature
// and whoever answers writes the reply to the socket before the signal
// returns. Client text reaches the log as plain text only, and no client
// can make the server hold more than a few hundred kilobytes for it.
class ZebTcpServerWidget : public QWidget
{
    Q_OBJECT

public:
    // Listens on every interface at port; a failure is shown, and the window
    // then serves nobody.
    explicit ZebTcpServerWidget(quint32 port, QWidget* parent = nullptr);
    ~ZebTcpServerWidget() override;

    bool isListening() const;
    quint16 serverPort() const;
    int clientCount() const { return int(m_sockets.size()); }
    QTextBrowser* logView() const;

    static constexpr int kMaxLogLines = 1000;
    static constexpr int kMaxClients = 64;
    // Bytes taken off a socket per read and the most that may wait
    // unsent before a client's further requests wait with it.
    static constexpr qint64 kReadChunk = 16 * 1024;
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;
    // Bytes without a line end become a request after this pause.
    static constexpr int kPauseMs = 100;

signals:
    void MessageIn(QString str);
    void newSetFature(QTcpSocket* socket, QString featurename, QVariant value);
    void newGetFature(QTcpSocket* socket, QString featurename);
    void MessageOut(QTcpSocket* socket, QString featurename, QVariant value);

public slots:
    void newConnection();
    void appendToSocketList(QTcpSocket* socket);
    void readSocket();
    void discardSocket();
    void displayError(QAbstractSocket::SocketError socketError);
    void displayMessage(QString str);
    void sendMessage(QTcpSocket* socket, QString featurename);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Client
    {
        ZebTcpLineReader reader;
        QTimer* pause = nullptr;  // child of the socket
        quint64 arrivals = 0;     // reads that brought bytes
    };

    void _readFrom(QTcpSocket* socket);
    void _onPause(QTcpSocket* socket);
    void _handleLine(QTcpSocket* socket, const QByteArray& line);
    void _updateStatus();
    void _showInformation(const QString& text);

    QScopedPointer<Ui::ZebTcpServerWidget> m_ui;
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, Client> m_sockets;
    QLabel* m_listenLabel = nullptr;
    QLabel* m_clientsLabel = nullptr;
    QPointer<QMessageBox> m_errorBox;
};
