// Feeds arbitrary bytes to the JPEG decoder: it must return an image or a null image, never
// crash, hang or end the program.
#include <cstddef>
#include <cstdint>
#include <QByteArray>

#include "platform/gui/jpegimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage image = vl::decodeJpeg(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0))
        __builtin_trap();
    return 0;
}
