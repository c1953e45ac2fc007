#pragma once

#include <QByteArray>
#include <QImage>

namespace vl {

// Decodes JPEG bytes with libjpeg. Corrupt, truncated or non-JPEG data gives a null image;
// nothing in the data can end the program.
QImage decodeJpeg(const QByteArray& bytes);

} // namespace vl
