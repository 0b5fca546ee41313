#include "platform/ClipboardDib.h"

#include <QBuffer>
#include <QtEndian>

namespace {

constexpr int BmpFileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;
constexpr int ClassicHeaderSize = 40;
constexpr quint32 ProfileEmbedded = 0x4D424544; // 'MBED'
constexpr quint32 ProfileLinked = 0x4C494E4B;   // 'LINK'
constexpr quint32 BiBitfields = 3;
constexpr quint32 BiAlphaBitfields = 6;

quint32 U32(const QByteArray& ABytes, int AOffset) {
    return qFromLittleEndian<quint32>(ABytes.constData() + AOffset);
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

namespace {

// Where the colour table starts: after the header and, for a classic header with bit fields,
// the colour masks; -1 when the header is not understood.
qint64 ColourTableAt(const QByteArray& ADib) {
    const quint32 headerSize = DibHeaderSize(ADib);
    if (headerSize < CoreHeaderSize || headerSize > quint32(ADib.size()) ||
        (headerSize > CoreHeaderSize && headerSize < 16 + 4))
        return -1;
    if (headerSize != ClassicHeaderSize)
        return headerSize;
    const quint32 compression = U32(ADib, 16);
    if (compression == BiBitfields)
        return headerSize + 12;
    if (compression == BiAlphaBitfields)
        return headerSize + 16;
    return headerSize;
}

// The bytes of the colour table: as many entries as the header says, which for more than 8
// bits per pixel may be any number, else one per value of a pixel up to 8 bits. AHeaderSize
// is the one ColourTableAt accepted.
qint64 ColourTableBytes(const char* ADib, quint32 AHeaderSize) {
    const bool core = AHeaderSize == CoreHeaderSize;
    const quint16 bitCount = qFromLittleEndian<quint16>(ADib + (core ? 10 : 14));
    qint64 entries = core || AHeaderSize < 36 ? 0 : qFromLittleEndian<quint32>(ADib + 32);
    if (entries == 0 && bitCount >= 1 && bitCount <= 8)
        entries = qint64(1) << bitCount;
    return entries * (core ? 3 : 4);
}

} // namespace

qint64 PackedPixelsOffset(const QByteArray& ADib) {
    const qint64 tableAt = ColourTableAt(ADib);
    if (tableAt < 0)
        return -1;
    const qint64 pixelsAt = tableAt + ColourTableBytes(ADib.constData(), DibHeaderSize(ADib));
    return pixelsAt <= ADib.size() ? pixelsAt : -1;
}

QByteArray DibOfBmpFile(const QByteArray& ABmpFile) {
    if (ABmpFile.size() <= BmpFileHeaderSize || !ABmpFile.startsWith("BM"))
        return QByteArray();
    QByteArray dib = ABmpFile.mid(BmpFileHeaderSize);
    const qint64 packedAt = PackedPixelsOffset(dib);
    const qint64 pixelsAt = qint64(U32(ABmpFile, 10)) - BmpFileHeaderSize;
    if (packedAt < 0 || pixelsAt <= packedAt || pixelsAt > dib.size())
        return dib; // packed already, or an offset that cannot be followed
    // Pixels after a gap: the gap goes, and a colour profile after the pixels, kept by its
    // offset from the header, moves with them.
    const quint32 colourSpace = DibHeaderSize(dib) >= DibV5HeaderSize ? U32(dib, 56) : 0;
    if (colourSpace == ProfileEmbedded || colourSpace == ProfileLinked) {
        const qint64 profileAt = U32(dib, 112);
        if (profileAt >= pixelsAt)
            Put32(dib, 112, quint32(profileAt - (pixelsAt - packedAt)));
    }
    dib.remove(packedAt, pixelsAt - packedAt);
    return dib;
}

QByteArray BmpFileOfDib(const QByteArray& ADib) {
    const qint64 pixelsAt = PackedPixelsOffset(ADib);
    if (pixelsAt < 0)
        return QByteArray();
    QByteArray file(BmpFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, quint32(BmpFileHeaderSize + ADib.size()));
    Put32(file, 10, quint32(BmpFileHeaderSize + pixelsAt));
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
