// PNG reading and writing through libpng, for stores, desktops and screenshots.
#include "testing/pixels/pixels.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace os2::testing {

namespace {

// Moves pictures between surfaces, whose row 0 is the bottom, and PNG files, whose first row is
// the top, so saving and loading both walk the rows from height - 1 down to 0. Each opens its file
// in a guard that closes it on every return, creates libpng's structs, and then sets the jump
// point to which libpng returns on an error. The desktop functions have the headless driver
// compose its screen first, then save that picture or read one pel from it.
struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f)
            std::fclose(f);
    }
};

} // namespace

bool SavePng(const display::Surface& surface, const std::string& path, std::string& error) {
    // Refused before the file is opened, since opening with "wb" would already have emptied an
    // existing file at this path.
    if (surface.width <= 0 || surface.height <= 0) {
        error = "nothing to save: the picture is empty";
        return false;
    }
    File file;
    file.f = std::fopen(path.c_str(), "wb");
    if (!file.f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both failures: without png, info is null too. Destroying accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng cannot start";
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    // setjmp returns 0 the first time; an error in a later libpng call jumps back here with a
    // nonzero value. It has to come before the first call that can fail in writing, because libpng
    // aborts the program when it has no jump point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
                 static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = surface.height - 1; y >= 0; --y) { // the top row first
        const uint32_t* src = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            // The cast keeps the low 8 bits, so 0xFF8800 is written as FF, 88, 00 and the top byte
            // of the pel is dropped.
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio may still hold the last bytes, so a full disk can show only here; the guard's fclose
    // ignores its result.
    if (std::fflush(file.f) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool LoadPng(const std::string& path, display::Surface& surface, std::string& error) {
    File file;
    file.f = std::fopen(path.c_str(), "rb");
    if (!file.f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng cannot start";
        return false;
    }
    std::vector<png_byte> row;
    // An error can come midway through the rows, when the surface already has its new size and
    // part of the picture, so its content means nothing after false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not a readable PNG";
        return false;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // Whatever the file holds, read it as 8-bit RGB.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    // Brings info up to date with the conversions asked for above; the row size taken from it
    // below must be that of the converted rows.
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    surface.Resize(width, height, 0);
    row.resize(png_get_rowbytes(png, info));
    for (int y = height - 1; y >= 0; --y) {
        png_read_row(png, row.data(), nullptr);
        // The pels written here have a top byte of 0, so a picture compares equal after a round
        // trip only if its own top bytes were 0.
        uint32_t* dst = surface.Row(y);
        for (int x = 0; x < width; ++x)
            dst[x] = static_cast<uint32_t>(row[3 * x]) << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool SaveDesktopPng(const display::HeadlessDriver& driver, const std::string& path,
                    std::string& error) {
    return SavePng(driver.Compose(), path, error);
}

display::Surface WindowPixels(const display::HeadlessDriver& driver, display::WindowId id) {
    display::HeadlessDriver::WindowState state;
    if (!driver.QueryWindow(id, state))
        return {};
    return state.presented;
}

uint32_t DesktopPel(const display::HeadlessDriver& driver, int x, int y) {
    // Composes the whole desktop for a single pel; to read many, compose once and use the surface.
    display::Surface desktop = driver.Compose();
    if (x < 0 || y < 0 || x >= desktop.width || y >= desktop.height)
        return 0xFF000000;
    return desktop.At(x, y);
}

} // namespace os2::testing
