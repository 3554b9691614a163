// The TCP server's input path: a client's bytes, cut into reads at the
// places the input picks, through the line reader and the request parser.
// Checks that the reader never holds a line end nor more than its limit,
// and that every parsed request is one of the protocol's forms.

#include "ZebTcpLineReader.h"
#include "ZebTcpRequest.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void parse(const QByteArray& line)
{
    check(!line.contains('\n'));
    const ZebTcpRequest request = ZebTcpRequest::parse(line);
    const int parts = request.text.split(QLatin1Char(';')).size();
    switch (request.kind) {
    case ZebTcpRequest::Get:
        check(parts == 2 && request.text.startsWith(QLatin1String("get;")));
        break;
    case ZebTcpRequest::Set:
        check(parts == 3 && request.text.startsWith(QLatin1String("set;")));
        break;
    case ZebTcpRequest::Ignored:
        check(parts == 2 || parts == 3);
        break;
    case ZebTcpRequest::Malformed:
        check(parts != 2 && parts != 3 && request.malformedReply().endsWith(";1"));
        break;
    }
    check(request.text == request.text.trimmed());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the read sizes, the rest is the stream.
    const size_t step = size_t(data[0] % 97) + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    ZebTcpLineReader reader;
    QList<ZebTcpLineReader::Item> items;
    for (size_t offset = 0; offset < length; offset += step) {
        const size_t chunk = length - offset < step ? length - offset : step;
        items.clear();
        reader.append(stream + offset, qint64(chunk), items);
        check(reader.bufferedBytes() < ZebTcpLineReader::kMaxLineBytes);
        for (const ZebTcpLineReader::Item& item : items) {
            if (item.overLong)
                check(item.line.isEmpty());
            else
                parse(item.line);
        }
    }
    if (reader.hasPending())
        parse(reader.takePending());
    check(!reader.hasPending());
    return 0;
}
