// Image utilities: conversions and image files. They take PFNC pixel types,
// keep no state and may run on several threads at once.

#include "SimCallDelay.h"
#include "SimImageConvert.h"
#include "SimImageWriter.h"
#include "ZkApiCommon.h"

namespace {

std::optional<int> utilFault(const char* function)
{
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return std::nullopt;
    return lib->fault(function, "");
}

// Runs a conversion or a file write unless its function's fault switch answers.
template <class Work>
int unlessFaulted(const char* function, Work&& work)
{
    if (std::optional<int> f = utilFault(function))
        return *f;
    SimCallDelay::instance().pause(function);
    return work();
}

} // namespace

extern "C" {

int ZKUtilBuffer12BitTo8Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer12BitTo8Bit type=0x%llx size=%llu", static_cast<unsigned long long>(image.pixelType),
               static_cast<unsigned long long>(destinationSize));
    return unlessFaulted("ZKUtilBuffer12BitTo8Bit",
                         [&] { return SimImageConvert::packed12To8(image, destination, destinationSize); });
}

int ZKUtilBuffer12BitTo16Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer12BitTo16Bit type=0x%llx size=%llu", static_cast<unsigned long long>(image.pixelType),
               static_cast<unsigned long long>(destinationSize));
    return unlessFaulted("ZKUtilBuffer12BitTo16Bit",
                         [&] { return SimImageConvert::packed12To16(image, destination, destinationSize); });
}

int ZKUtilBuffer16BitTo8Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer16BitTo8Bit type=0x%llx size=%llu", static_cast<unsigned long long>(image.pixelType),
               static_cast<unsigned long long>(destinationSize));
    return unlessFaulted("ZKUtilBuffer16BitTo8Bit",
                         [&] { return SimImageConvert::wordsTo8(image, destination, destinationSize); });
}

int ZKUtilBufferBayerToRGB(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBufferBayerToRGB type=0x%llx size=%llu", static_cast<unsigned long long>(image.pixelType),
               static_cast<unsigned long long>(destinationSize));
    return unlessFaulted("ZKUtilBufferBayerToRGB",
                         [&] { return SimImageConvert::toBgr8(image, destination, destinationSize, 3); });
}

int ZKUtilBufferBayerToRGB32(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBufferBayerToRGB32 type=0x%llx size=%llu", static_cast<unsigned long long>(image.pixelType),
               static_cast<unsigned long long>(destinationSize));
    return unlessFaulted("ZKUtilBufferBayerToRGB32",
                         [&] { return SimImageConvert::toBgr8(image, destination, destinationSize, 4); });
}

int ZKUtilSaveImageToPNGFile(const ZK_BUFFER_INFO* image, const char* path)
{
    ZKAPI_CALL("ZKUtilSaveImageToPNGFile path=%s", zkapi::text(path));
    if (image == nullptr || path == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return unlessFaulted("ZKUtilSaveImageToPNGFile",
                         [&] { return SimImageWriter::save(*image, path, ZK_IMAGE_FILE_PNG); });
}

int ZKUtilSaveImageToFile(const ZK_BUFFER_INFO* image, const char* path, int32_t format)
{
    ZKAPI_CALL("ZKUtilSaveImageToFile path=%s format=%d", zkapi::text(path), format);
    if (image == nullptr || path == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return unlessFaulted("ZKUtilSaveImageToFile",
                         [&] { return SimImageWriter::save(*image, path, format); });
}

} // extern "C"
