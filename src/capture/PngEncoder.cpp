/*
 * Encodes an image as PNG bytes in memory. The writer writes through a buffer backed by the
 * returned array, and the result is empty when writing fails.
 */
#include "capture/PngEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace {

// Qt maps quality 80 to zlib level 1.
constexpr int PngQuality = 80;

} // namespace

QByteArray EncodePng(const QImage& AImage) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(PngQuality);
    // A failed write may leave partial bytes in png, so those bytes are discarded rather than
    // returned.
    if (!writer.write(AImage))
        return QByteArray();
    return png;
}
