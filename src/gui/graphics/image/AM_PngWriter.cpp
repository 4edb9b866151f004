#include "gui/graphics/image/AM_PngWriter.h"

#include "platform/FileSystemPath.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

bool AM_writePngFile(const char* path, const uint8_t* bgra, int32_t width, int32_t height,
                     int32_t strideBytes, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (path == nullptr || bgra == nullptr)
        return fail("no path or no pixels");
    if (width <= 0 || height <= 0 || strideBytes < width * 4)
        return fail("bad picture size");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    // Encoded in memory first, then written through the platform's path
    // (UTF-8 here, UTF-16 on Windows), which libpng's own file opening is
    // not.
    png_alloc_size_t size = 0;
    std::vector<uint8_t> encoded;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, bgra, strideBytes, nullptr) != 0) {
        encoded.resize(size);
        if (png_image_write_to_memory(&image, encoded.data(), &size, 0, bgra, strideBytes,
                                      nullptr) == 0)
            encoded.clear();
        encoded.resize(encoded.empty() ? 0 : size);
    }
    if (encoded.empty()) {
        const std::string why = std::string("cannot encode '") + path + "': " + image.message;
        png_image_free(&image);
        return fail(why);
    }
    std::ofstream file(platform::fileSystemPath(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(encoded.data()),
               static_cast<std::streamsize>(encoded.size()));
    file.close();
    if (!file)
        return fail(std::string("cannot write '") + path + "'");
    return true;
}
