#include "SimImageWriter.h"

#include "SimImageConvert.h"
#include "SimPixelFormat.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f != nullptr)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file and checks that every byte reached it; removes it otherwise.
int finish(File& file, const std::string& path, bool ok)
{
    std::FILE* f = file.release();
    if (std::fflush(f) != 0 || std::ferror(f) != 0)
        ok = false;
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        std::remove(path.c_str());
        return ZK_ERR_IO;
    }
    return ZK_SUCCESS;
}

bool isColour(uint64_t code)
{
    return code == SimPixelFormat::Rgb24 || SimPixelFormat::bayer(code) != SimPixelFormat::Bayer::None;
}

void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

void pngError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Writes rows of width * channels samples of 8 or 16 bits with libpng.
bool writePng(std::FILE* f, uint32_t width, uint32_t height, int colourType, int depth, int significant,
              bool bgr, const uint8_t* pixels, size_t rowBytes)
{
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (w.png == nullptr)
        return false;
    w.info = png_create_info_struct(w.png);
    if (w.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, f);
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, 0, PNG_FILTER_SUB);
    png_set_IHDR(w.png, w.info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (significant > 0 && significant < depth) {
        png_color_8 sig {};
        sig.gray = sig.red = sig.green = sig.blue = static_cast<png_byte>(significant);
        png_set_sBIT(w.png, w.info, &sig);
    }
    png_write_info(w.png, w.info);
    if (depth == 16)
        png_set_swap(w.png); // samples are in host (little-endian) order
    if (bgr)
        png_set_bgr(w.png);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(w.png, const_cast<png_bytep>(pixels + y * rowBytes));
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

int SimImageWriter::save(const ZK_BUFFER_INFO& image, const std::string& path, int format)
{
    if (path.empty())
        return ZK_ERR_INVALID_PARAMETER;
    switch (format) {
    case ZK_IMAGE_FILE_PNG:
        return savePng(image, path);
    case ZK_IMAGE_FILE_BMP:
        return saveBmp(image, path);
    case ZK_IMAGE_FILE_RAW:
        return saveRaw(image, path);
    default:
        return ZK_ERR_INVALID_PARAMETER;
    }
}

int SimImageWriter::savePng(const ZK_BUFFER_INFO& image, const std::string& path)
{
    const uint64_t code = image.pixelType;
    const uint64_t pixels = image.width * image.height;
    const unsigned bits = SimPixelFormat::significantBits(code);
    const bool deep = bits > 8;
    const bool colour = isColour(code);
    const int channels = colour ? 3 : 1;
    std::vector<uint8_t> data;
    int r;
    if (SimImageConvert::requiredBytes(image) == 0)
        return ZK_ERR_INVALID_PARAMETER;
    data.resize(static_cast<size_t>(pixels * channels * (deep ? 2 : 1)));
    if (colour && deep)
        r = SimImageConvert::toBgr16(image, reinterpret_cast<uint16_t*>(data.data()), data.size(), 3);
    else if (colour)
        r = SimImageConvert::toBgr8(image, data.data(), data.size(), 3);
    else if (deep)
        r = SimImageConvert::monoTo16(image, reinterpret_cast<uint16_t*>(data.data()), data.size());
    else
        r = SimImageConvert::monoTo8(image, data.data(), data.size());
    if (r != ZK_SUCCESS)
        return r;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return ZK_ERR_IO;
    const size_t rowBytes = static_cast<size_t>(image.width) * channels * (deep ? 2 : 1);
    const bool ok = writePng(f.get(), static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height),
                             colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, deep ? 16 : 8,
                             deep ? static_cast<int>(bits) : 0, colour, data.data(), rowBytes);
    return finish(f, path, ok);
}

int SimImageWriter::saveBmp(const ZK_BUFFER_INFO& image, const std::string& path)
{
    const uint64_t code = image.pixelType;
    const bool colour = isColour(code);
    const uint64_t w = image.width;
    const uint64_t h = image.height;
    if (SimImageConvert::requiredBytes(image) == 0)
        return ZK_ERR_INVALID_PARAMETER;
    const int channels = colour ? 3 : 1;
    std::vector<uint8_t> data(static_cast<size_t>(w * h * channels));
    const int r = colour ? SimImageConvert::toBgr8(image, data.data(), data.size(), 3)
                         : SimImageConvert::monoTo8(image, data.data(), data.size());
    if (r != ZK_SUCCESS)
        return r;
    const uint64_t rowBytes = w * channels;
    const uint64_t stride = (rowBytes + 3) & ~uint64_t(3);
    const uint32_t paletteBytes = colour ? 0 : 256 * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    const uint64_t fileSize = offset + stride * h;
    if (fileSize > 0xFFFFFFFFull)
        return ZK_ERR_INVALID_PARAMETER;
    std::vector<uint8_t> head;
    head.reserve(offset);
    head.push_back('B');
    head.push_back('M');
    putLe(head, static_cast<uint32_t>(fileSize), 4);
    putLe(head, 0, 4);
    putLe(head, offset, 4);
    putLe(head, 40, 4); // header size
    putLe(head, static_cast<uint32_t>(w), 4);
    putLe(head, static_cast<uint32_t>(h), 4); // positive: rows bottom-up
    putLe(head, 1, 2);
    putLe(head, colour ? 24 : 8, 2);
    putLe(head, 0, 4); // no compression
    putLe(head, static_cast<uint32_t>(stride * h), 4);
    putLe(head, 2835, 4); // 72 dpi
    putLe(head, 2835, 4);
    putLe(head, colour ? 0 : 256, 4);
    putLe(head, 0, 4);
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        head.push_back(static_cast<uint8_t>(i));
        head.push_back(static_cast<uint8_t>(i));
        head.push_back(static_cast<uint8_t>(i));
        head.push_back(0);
    }
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return ZK_ERR_IO;
    bool ok = std::fwrite(head.data(), 1, head.size(), f.get()) == head.size();
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (uint64_t y = h; ok && y-- > 0;) {
        std::memcpy(row.data(), data.data() + y * rowBytes, static_cast<size_t>(rowBytes));
        ok = std::fwrite(row.data(), 1, row.size(), f.get()) == row.size();
    }
    return finish(f, path, ok);
}

int SimImageWriter::saveRaw(const ZK_BUFFER_INFO& image, const std::string& path)
{
    if (image.data == nullptr || image.size == 0)
        return ZK_ERR_INVALID_PARAMETER;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return ZK_ERR_IO;
    const bool ok = std::fwrite(image.data, 1, static_cast<size_t>(image.size), f.get()) == image.size;
    return finish(f, path, ok);
}
