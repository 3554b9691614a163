// The sequencer settings file reader over arbitrary bytes.
#include "ZebSequencerItem.h"
#include "ZebSequencerSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    QList<ZebSequencerItem*> items;
    if (ZebSequencerSettings::parseSequencerSettings(content, document, items)) {
        // Whatever was read goes back out as a document again.
        QDomDocument copy = ZebSequencerSettings::createSequencerDocument();
        for (const ZebSequencerItem* item : items)
            ZebSequencerSettings::appendSequencerItem(copy, item);
        (void)copy.toByteArray();
    }
    qDeleteAll(items);
    return 0;
}
