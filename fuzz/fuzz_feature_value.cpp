// Feature values as the tree shows them: any feature record (type,
// representation, notation, precision, value, entries) gives a text, and
// number texts parse without failing.

#include "ZebFeatureData.h"
#include "ZebFeatureTreeDelegate.h"
#include "ZebFeatureTreeModel.h"
#include "ZebUtil.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
QCoreApplication* g_app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // type, representation, notation, precision (4 bytes), value (8 bytes), then text.
    if (size < 16)
        return 0;
    ZebFeatureData feature;
    // The remainders reach 0 to 11 for type, 0 to 8 for representation and 0 to 3 for notation.
    feature.info.type = int32_t(data[0] % 12);
    feature.info.representation = data[1] % 9;
    feature.info.notation = data[2] % 4;
    int32_t precision = 0;
    // memcpy reads from any offset, whereas a cast pointer at data + 3 could be misaligned.
    std::memcpy(&precision, data + 3, 4);
    // The remainder keeps the sign, so precision runs from -63 to 63: -65 becomes -1.
    feature.info.precision = precision % 64;
    qint64 number = 0;
    std::memcpy(&number, data + 7, 8);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 16, int(size - 16));
    std::memcpy(feature.info.unit, data + 15, 1);
    feature.entries = text.split(QLatin1Char(';'));
    double real = 0;
    // The same eight bytes are taken as a double, so NaN, infinities and denormals can turn up
    // too.
    std::memcpy(&real, &number, sizeof real);
    const QVariant values[] = {QVariant(number), QVariant(real), QVariant(number & 1), QVariant(text), QVariant()};
    for (const QVariant& value : values) {
        feature.value = value;
        const QVariant shown = ZebFeatureTreeModel::valueText(feature);
        // Comparing the value with its own text only has to return; the result is not checked.
        ZebFeatureTreeModel::valueDiffers(feature, shown);
        bool ok = false;
        ZebUtil::toDouble(shown.toString(), &ok);
    }
    bool ok = false;
    ZebUtil::toDouble(text, &ok);
    // The shift keeps the sign of number and cannot overflow. The increment below spans -8 to 247
    // and is 0 when data[15] is 8.
    const qint64 minimum = number >> 3;
    const qint64 increment = qint64(data[15]) - 8;
    ZebFeatureTreeDelegate::snapToIncrement(number, minimum, increment);
    return 0;
}
