// Frame records as the SDK delivers them: any record (geometry, pixel type,
// size) over any announced memory goes the consumer's way - checked against
// the memory, converted into a display buffer, read out at the cursor -
// without reading past the memory or failing.

#include "ZebAcqBuffer.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebPixelReadout.h"
#include "ZebSdkLibrary.h"
#include "ZebUtil.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
QCoreApplication* g_app = nullptr;

// The SDK's own numbers and PFNC codes the cameras deliver, and some others.
const quint64 kPixelTypes[] = {
    257, 801, 0x01080001, 0x010A0003, 0x01100003, 0x010C0004, 0x01100005, 0x01100007, 0x010C0006,
    0x01080008, 0x01080009, 0x0108000A, 0x0108000B, 0x0110000C, 0x01100010, 0x0110002E, 0x010C0029,
    0x010C002A, 0x02180014, 0x02180000, 0x0C0,
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    if (qEnvironmentVariableIsEmpty("KRV_SDK_BIN_64"))
        qputenv("KRV_SDK_BIN_64", ZEB_FUZZ_BIN_DIR);
    if (!zkInitSdk(ZebSdkLibrary::instance(), QString()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // width (2), height (2), pixel type (1: table index, else 8 below), size
    // claimed (4), cursor (2 + 2), then the image bytes.
    if (size < 13)
        return 0;
    ZK_BUFFER_INFO info;
    std::memset(&info, 0, sizeof info);
    info.width = quint64(data[0] | data[1] << 8);
    info.height = quint64(data[2] | data[3] << 8);
    const uint8_t pick = data[4];
    info.pixelType = pick < sizeof kPixelTypes / sizeof kPixelTypes[0] ? kPixelTypes[pick] : quint64(pick) << 16 | 0x01000000;
    info.size = quint64(data[5] | data[6] << 8 | data[7] << 16 | uint32_t(data[8]) << 24);
    const int x = int(int16_t(data[9] | data[10] << 8));
    const int y = int(int16_t(data[11] | data[12] << 8));
    // The announced memory holds exactly the rest of the input.
    std::vector<uint8_t> memory(data + 13, data + size);
    info.data = memory.empty() ? nullptr : memory.data();

    ZebAcqBuffer stream;
    stream.setCapacity(memory.size());
    stream.setInfo(info);
    ZK_BUFFER_INFO image = stream.getInfo();
    image.pixelType = ZebUtil::toPfnc(image.pixelType);
    if (image.width == 0 || image.height == 0 || !image.data || !ZebUtil::isSupportedFormat(image.pixelType))
        return 0;
    if (!stream.clampToCapacity(image))
        return 0;
    if (image.size > memory.size())
        std::abort();
    ZebAcqBuffer display(image.width, image.height, image.pixelType);
    ZebAcqThreadConsumer::convert(image, &display);
    const ZK_BUFFER_INFO shown = display.getInfo();
    ZebPixelReadout::text(shown, x, y);
    ZebPixelReadout::text(shown, int(image.width) - 1, int(image.height) - 1);
    // What Save Image and auto-save copy.
    ZK_BUFFER_INFO copy;
    std::memset(&copy, 0, sizeof copy);
    if (ZebUtil::copyImageBuffer(copy, image))
        delete[] static_cast<unsigned char*>(copy.data);
    return 0;
}
