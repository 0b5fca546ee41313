#include "platform/ClipboardDib.h"

#include <QBuffer>
#include <QtEndian>

namespace {

constexpr int BmpFileHeaderSize = 14;
constexpr int ClassicHeaderSize = 40;
constexpr quint32 BiBitfields = 3;
constexpr quint32 BiAlphaBitfields = 6;

quint32 U32(const QByteArray& ABytes, int AOffset) {
    return qFromLittleEndian<quint32>(ABytes.constData() + AOffset);
}
quint16 U16(const QByteArray& ABytes, int AOffset) {
    return qFromLittleEndian<quint16>(ABytes.constData() + AOffset);
}

void Put32(QByteArray& ABytes, int AOffset, quint32 AValue) {
    qToLittleEndian<quint32>(AValue, ABytes.data() + AOffset);
}
void Put16(QByteArray& ABytes, int AOffset, quint16 AValue) {
    qToLittleEndian<quint16>(AValue, ABytes.data() + AOffset);
}

} // namespace

quint32 DibHeaderSize(const QByteArray& ADib) {
    return ADib.size() < 4 ? 0 : U32(ADib, 0);
}

QByteArray DibOfBmpFile(const QByteArray& ABmpFile) {
    if (ABmpFile.size() <= BmpFileHeaderSize || !ABmpFile.startsWith("BM"))
        return QByteArray();
    return ABmpFile.mid(BmpFileHeaderSize);
}

QByteArray BmpFileOfDib(const QByteArray& ADib) {
    const quint32 headerSize = DibHeaderSize(ADib);
    if (headerSize < 12 || headerSize > quint32(ADib.size()))
        return QByteArray();
    // The pixels follow the header, the colour masks of a classic header and the colour table.
    quint32 pixelsAt = headerSize;
    if (headerSize >= ClassicHeaderSize) {
        const quint16 bitCount = U16(ADib, 14);
        const quint32 compression = U32(ADib, 16);
        quint32 colours = U32(ADib, 32);
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        if (headerSize == ClassicHeaderSize && compression == BiBitfields)
            pixelsAt += 12;
        else if (headerSize == ClassicHeaderSize && compression == BiAlphaBitfields)
            pixelsAt += 16;
        if (colours > 256)
            return QByteArray();
        pixelsAt += colours * 4;
    } else {
        const quint16 bitCount = U16(ADib, 10);
        if (bitCount <= 8)
            pixelsAt += (1u << bitCount) * 3;
    }
    QByteArray file(BmpFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, quint32(BmpFileHeaderSize + ADib.size()));
    Put32(file, 10, BmpFileHeaderSize + pixelsAt);
    return file + ADib;
}

QImage ImageOfDib(const QByteArray& ADib) {
    const QByteArray file = BmpFileOfDib(ADib);
    if (file.isEmpty())
        return QImage();
    return QImage::fromData(file, "BMP");
}

QByteArray MakeDib(const QImage& AImage) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (AImage.isNull() || !AImage.save(&buffer, "BMP"))
        return QByteArray();
    return DibOfBmpFile(file);
}

QByteArray MakeDibV5(const QImage& AImage) {
    if (AImage.isNull())
        return QByteArray();
    const QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const quint32 pixelBytes = quint32(width) * quint32(height) * 4;
    QByteArray dib(DibV5HeaderSize, '\0');
    Put32(dib, 0, DibV5HeaderSize);
    Put32(dib, 4, quint32(width));
    Put32(dib, 8, quint32(height)); // positive: bottom-up rows
    Put16(dib, 12, 1);              // planes
    Put16(dib, 14, 32);             // bits per pixel
    Put32(dib, 16, BiBitfields);
    Put32(dib, 20, pixelBytes);
    Put32(dib, 40, 0x00FF0000); // red mask
    Put32(dib, 44, 0x0000FF00); // green mask
    Put32(dib, 48, 0x000000FF); // blue mask
    Put32(dib, 52, 0xFF000000); // alpha mask
    Put32(dib, 56, 0x73524742); // colour space 'sRGB'
    Put32(dib, 108, 4);         // rendering intent: pictures
    dib.resize(DibV5HeaderSize + qsizetype(pixelBytes));
    char* out = dib.data() + DibV5HeaderSize;
    for (int y = height - 1; y >= 0; --y, out += width * 4) // 0xAARRGGBB stored as B, G, R, A
        qToLittleEndian<quint32>(image.constScanLine(y), width, out);
    return dib;
}
