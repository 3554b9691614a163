#pragma once

#include <QByteArray>
#include <QString>

// One request line of the TCP feature protocol and the replies to it.
// A line is decoded as UTF-8, trimmed and split at every ';':
// "get;<name>" and "set;<name>;<value>" are requests; any other two- or
// three-part line is ignored (no reply); any other number of parts is
// malformed and answered with the trimmed line and ";1". Replies carry no
// line end.
struct ZebTcpRequest
{
    enum Kind { Get, Set, Ignored, Malformed };
    enum Status { Done = 0, Failed = 1, NoCamera = 2 };

    Kind kind = Ignored;
    QString text;  // the trimmed line
    QString name;
    QString value;

    static ZebTcpRequest parse(const QByteArray& line);

    QByteArray malformedReply() const { return (text + QStringLiteral(";1")).toUtf8(); }
    // "get;" name ";" value ";" status; a failed read answers the value "0".
    static QByteArray getReply(const QString& name, const QString& value, Status status);
    // "set;" name ";" value ";" status.
    static QByteArray setReply(const QString& name, const QString& value, Status status);
};
