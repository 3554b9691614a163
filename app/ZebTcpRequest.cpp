/*
 * Turns a request line into a kind with name and value, and builds the reply texts. Nothing is
 * kept between calls.
 */
#include "ZebTcpRequest.h"

#include <QStringList>

ZebTcpRequest ZebTcpRequest::parse(const QByteArray& line)
{
    ZebTcpRequest request;
    // Every byte counts: NUL and invalid UTF-8 included.
    request.text = QString::fromUtf8(line.constData(), line.size()).trimmed();
    // Empty parts count, so "set;gain;" has three parts and sets an empty value, while an empty
    // line has one part and ends as Malformed.
    const QStringList parts = request.text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() == 3) {
        if (parts.at(0) == QLatin1String("set")) {
            request.kind = Set;
            request.name = parts.at(1);
            request.value = parts.at(2);
        }
    } else if (parts.size() == 2) {
        // Any other first word, such as "put;gain", leaves kind at its default, Ignored. The
        // comparison is case-sensitive.
        if (parts.at(0) == QLatin1String("get")) {
            request.kind = Get;
            request.name = parts.at(1);
        }
    } else {
        request.kind = Malformed;
    }
    return request;
}

QByteArray ZebTcpRequest::getReply(const QString& name, const QString& value, Status status)
{
    return (QStringLiteral("get;") + name + QLatin1Char(';') + value + QLatin1Char(';') + QString::number(status))
        .toUtf8();
}

QByteArray ZebTcpRequest::setReply(const QString& name, const QString& value, Status status)
{
    return (QStringLiteral("set;") + name + QLatin1Char(';') + value + QLatin1Char(';') + QString::number(status))
        .toUtf8();
}
