// The LUT settings file reader over arbitrary bytes.
#include "ZebLUTWidget.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QDomDocument document = ZebLUTWidget::_createSettingsDocument();
    QList<ZebLUTSelectorSetting> tables;
    // Tables are written out only after the parser accepts the bytes; refused input ends the run
    // normally.
    if (ZebLUTWidget::_parseSettings(document, content, tables)) {
        // Whatever was read goes back out as a document again.
        QDomDocument copy = ZebLUTWidget::_createSettingsDocument();
        // root refers to the element inside copy, so appending to it extends copy.
        QDomElement root = copy.documentElement();
        for (const ZebLUTSelectorSetting& table : tables) {
            QDomElement selector = copy.createElement(QStringLiteral("LUTSelector"));
            selector.setAttribute(QStringLiteral("name"), table.name);
            // QDom objects are handles to shared nodes, so setting the attribute on the temporary
            // returned by appendChild changes the LUTData element already in the tree.
            for (double v : table.values)
                selector.appendChild(copy.createElement(QStringLiteral("LUTData"))).toElement().setAttribute(
                    QStringLiteral("value"), v);
            root.appendChild(selector);
        }
        (void)copy.toByteArray(4);
    }
    return 0;
}
