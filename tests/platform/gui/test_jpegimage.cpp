/*
 * Tests the JPEG decoder: pictures encoded here directly with libjpeg must come back with their
 * size and colours, while truncated, damaged, random or oversized input must give a null image.
 * encodeJpeg builds the input, and quarters gives a picture of four flat colours whose inner areas
 * survive lossy compression. expectNear compares colours with room for that loss. Damaged headers
 * are made by finding the SOF0 marker in a good file and overwriting fields at fixed offsets from
 * it.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <QByteArray>
#include <QImage>

#include "platform/gui/jpegimage.h"

namespace {

// Encodes a picture with libjpeg itself, so the tests do not rely on Qt's image plugins.
QByteArray encodeJpeg(const QImage& source, bool grey = false, int quality = 95)
{
    // RGB888 gives three bytes per pixel in R, G, B order, which is the row layout libjpeg takes
    // for JCS_RGB.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and sets buffer and size once
    // jpeg_finish_compress has run.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Sized for three bytes per pixel; grey rows use only the first width bytes.
    std::vector<unsigned char> row(size_t(image.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const uchar* line = image.constScanLine(int(info.next_scanline));
        if (grey) {
            for (int x = 0; x < image.width(); ++x)
                row[size_t(x)] = uchar(qGray(line[x * 3], line[x * 3 + 1], line[x * 3 + 2]));
        } else {
            std::copy(line, line + image.width() * 3, row.begin());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out so that libjpeg's buffer can be released with free on the next
    // line.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return bytes;
}

QImage quarters(int w, int h)
{
    // Four flat quadrants: red top left, green bottom left, blue top right and light grey bottom
    // right. For 64 by 48 the split falls at x 32 and y 24.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           x < w / 2 ? (y < h / 2 ? qRgb(200, 20, 20) : qRgb(20, 200, 20))
                                     : (y < h / 2 ? qRgb(20, 20, 200) : qRgb(240, 240, 240)));
    return image;
}

void expectNear(QRgb actual, QRgb expected)
{
    // A margin of 12 levels per channel allows for the loss of JPEG compression at quality 95.
    EXPECT_NEAR(qRed(actual), qRed(expected), 12);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 12);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 12);
}

} // namespace

TEST(JpegImage, DecodesColourPictureWithItsSizeAndColours)
{
    const QByteArray bytes = encodeJpeg(quarters(64, 48));
    const QImage image = vl::decodeJpeg(bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 48));
    // Each sample lies 8 pixels inside its quadrant, away from the borders where compression
    // blends neighbouring colours.
    expectNear(image.pixel(8, 8), qRgb(200, 20, 20));
    expectNear(image.pixel(8, 40), qRgb(20, 200, 20));
    expectNear(image.pixel(56, 8), qRgb(20, 20, 200));
    expectNear(image.pixel(56, 40), qRgb(240, 240, 240));
}

TEST(JpegImage, DecodesGreyPictureAsGrey)
{
    const QImage image = vl::decodeJpeg(encodeJpeg(quarters(32, 32), true));
    ASSERT_FALSE(image.isNull());
    // The point (28,28) lies in the bottom-right quadrant of a 32 by 32 picture, whose grey of
    // 240, 240, 240 is 240.
    const QRgb p = image.pixel(28, 28);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    EXPECT_NEAR(qRed(p), 240, 12);
}

TEST(JpegImage, TruncatedOrDamagedDataGivesNullImage)
{
    const QByteArray good = encodeJpeg(quarters(64, 64));
    ASSERT_FALSE(vl::decodeJpeg(good).isNull());
    // Cut inside the header, just after it, and in the middle of the picture data.
    for (qsizetype cut : {qsizetype(2), qsizetype(20), qsizetype(200), good.size() / 2, good.size() - 4}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(vl::decodeJpeg(good.left(cut)).isNull());
    }
    // A frame header claiming 3-bit samples is an error inside libjpeg, not a warning.
    QByteArray badHeader = good;
    const qsizetype sof = badHeader.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // The marker takes two bytes and the segment length two more, so sof + 4 is the sample
    // precision byte.
    badHeader[sof + 4] = char(3);
    EXPECT_TRUE(vl::decodeJpeg(badHeader).isNull());
}

TEST(JpegImage, GarbageAndEmptyDataGiveNullImage)
{
    EXPECT_TRUE(vl::decodeJpeg(QByteArray()).isNull());
    EXPECT_TRUE(vl::decodeJpeg(QByteArray("not a picture at all")).isNull());
    QByteArray noise(4096, '\0');
    quint32 seed = 12345;
    for (char& c : noise) {
        // A fixed seed makes the noise identical on every run, and the top byte of each step
        // becomes the character.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    EXPECT_TRUE(vl::decodeJpeg(noise).isNull());
    // A JPEG start marker followed by noise must not end the program either.
    EXPECT_TRUE(vl::decodeJpeg(QByteArray("\xFF\xD8\xFF\xE0", 4) + noise).isNull());
}

TEST(JpegImage, AbsurdDimensionsAreRefusedBeforeDecoding)
{
    QByteArray bytes = encodeJpeg(quarters(16, 16));
    // Rewrite the frame header (SOF0) to claim 60000 x 60000 pixels.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // After the precision byte, the height is at sof + 5 and the width at sof + 7, each two bytes
    // with the high byte first.
    bytes[sof + 5] = char(0xEA);
    bytes[sof + 6] = char(0x60);
    bytes[sof + 7] = char(0xEA);
    bytes[sof + 8] = char(0x60);
    EXPECT_TRUE(vl::decodeJpeg(bytes).isNull());
}
