#include "png_file.hpp"

#include <zlib.h>

#include <cstdint>

#include "untrusted_file.hpp"

namespace zib::grade {

namespace {

void bigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

void chunk(std::string& out, const char* type, const std::string& data) {
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    bigEndian(out,
              static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                 static_cast<uInt>(typed.size()))));
}

std::optional<std::string> pngBytes(const Pixels& pixels, std::string& png) {
    std::string rows;
    rows.reserve(static_cast<std::size_t>(pixels.height) *
                 (1 + 3 * static_cast<std::size_t>(pixels.width)));
    for (int y = 0; y < pixels.height; ++y) {
        rows += '\0';  // no filter
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t rgb = pixels.at(x, y);
            rows += static_cast<char>(rgb >> 16);
            rows += static_cast<char>((rgb >> 8) & 0xff);
            rows += static_cast<char>(rgb & 0xff);
        }
    }
    uLongf packedSize = ::compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                    reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                    Z_BEST_SPEED) != Z_OK) {
        return "the picture could not be compressed";
    }
    packed.resize(packedSize);
    std::string header;
    bigEndian(header, static_cast<std::uint32_t>(pixels.width));
    bigEndian(header, static_cast<std::uint32_t>(pixels.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no
                                                       // interlace
    png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writePng(const std::string& path, const Pixels& pixels) {
    std::string png;
    if (std::optional<std::string> failure = pngBytes(pixels, png)) {
        return failure;
    }
    return writeFileWhole(path, png);
}

}  // namespace zib::grade
