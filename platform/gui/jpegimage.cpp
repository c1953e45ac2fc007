#include "platform/gui/jpegimage.h"

#include <csetjmp>
#include <cstdio>
#include <limits>

#include <jpeglib.h>
#include <jerror.h>

namespace vl {

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

// libjpeg's default error_exit calls exit(); ours returns to decodeJpeg instead.
void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

// Warnings are not printed; a premature end of data marks the picture as cut short.
void onMessage(j_common_ptr info, int level)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && manager->base.msg_code == JWRN_JPEG_EOF)
        manager->truncated = true;
}

// Refuses pictures whose pixel buffer would be absurd for a logo or a photo.
constexpr qint64 kMaxPixels = 100'000'000;

// Everything that must survive the longjmp lives outside the function that calls setjmp.
struct Decoder
{
    jpeg_decompress_struct info{};
    ErrorManager error{};
    QImage image;
    bool created = false;
};

bool run(Decoder& d, const QByteArray& bytes)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (qint64(d.info.image_width) * qint64(d.info.image_height) > kMaxPixels)
        return false;
    // libjpeg converts YCbCr, grey and CMYK/YCCK alike to RGB here except the last two.
    if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK)
        d.info.out_color_space = JCS_CMYK;
    else
        d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    const int width = int(d.info.output_width);
    const int height = int(d.info.output_height);
    const int components = d.info.output_components;
    if (width <= 0 || height <= 0 || (components != 3 && components != 4))
        return false;
    d.image = QImage(width, height, QImage::Format_RGB32);
    if (d.image.isNull())
        return false;
    // The row buffer belongs to libjpeg's pool, so a longjmp out of here leaks nothing.
    JSAMPARRAY rows = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                  JDIMENSION(width * components), 1);
    while (d.info.output_scanline < d.info.output_height) {
        const int y = int(d.info.output_scanline);
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1 || d.error.truncated)
            return false;
        auto* out = reinterpret_cast<QRgb*>(d.image.scanLine(y));
        const unsigned char* in = rows[0];
        if (components == 3) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        } else {
            // Adobe writes inverted CMYK; the usual reading of it gives K-multiplied RGB.
            for (int x = 0; x < width; ++x, in += 4) {
                const int k = in[3];
                out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
            }
        }
    }
    // Fill data that libjpeg invented for missing bytes means the file was cut short.
    if (d.error.truncated)
        return false;
    jpeg_finish_decompress(&d.info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes)
{
    if (bytes.size() < 4 || bytes.size() > std::numeric_limits<int>::max())
        return QImage();
    Decoder d;
    d.info.err = jpeg_std_error(&d.error.base);
    d.error.base.error_exit = onError;
    d.error.base.emit_message = onMessage;
    d.error.truncated = false;
    const bool ok = run(d, bytes);
    if (d.created)
        jpeg_destroy_decompress(&d.info);
    if (!ok)
        return QImage();
    return d.image;
}

} // namespace vl
