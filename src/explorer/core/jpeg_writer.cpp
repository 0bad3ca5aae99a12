#include "explorer/core/jpeg_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace veltrax {
namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// libjpeg reports errors through error_exit, which must not return. It jumps
// back into the function that called setjmp; no C++ object lives in the frames
// in between, and the exception is thrown only after the jump.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jumpBack(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data and the like) stay quiet; errors still jump.
void keepQuiet(j_common_ptr) {}

void useErrors(jpeg_error_mgr*& err, JpegErrors& errors) {
    err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpBack;
    errors.pub.output_message = keepQuiet;
    errors.message[0] = '\0';
}

// False with errors.message set when libjpeg gave up.
bool compressRgb(FILE* out, const uint8_t* rgb, int width, int height, int stride,
                 jpeg_compress_struct& cinfo, JpegErrors& errors) {
    useErrors(cinfo.err, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&cinfo, ScreenshotJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows; its prototype predates const.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) *
                                                      static_cast<size_t>(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool decompressRgb(FILE* in, std::vector<uint8_t>& pixels, int& width, int& height,
                   jpeg_decompress_struct& cinfo, JpegErrors& errors) {
    useErrors(cinfo.err, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    try {
        pixels.assign(rowBytes * static_cast<size_t>(height), 0);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot write \"" + path + "\": " + why);
}

} // namespace

void writeJpegFile(const std::string& path, const uint8_t* rgb, int width, int height, int stride) {
    File f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) fail(path, std::strerror(errno));
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    if (!compressRgb(f.get(), rgb, width, height, stride, cinfo, errors))
        fail(path, errors.message);
    if (std::fclose(f.release()) != 0) fail(path, std::strerror(errno));
}

std::vector<uint8_t> readJpegFile(const std::string& path, int& width, int& height) {
    File f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw std::runtime_error("Cannot open \"" + path + "\": " + std::strerror(errno));
    std::vector<uint8_t> pixels;
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    if (!decompressRgb(f.get(), pixels, width, height, cinfo, errors))
        throw std::runtime_error("Cannot read \"" + path + "\": " + errors.message);
    return pixels;
}

} // namespace veltrax
