#pragma once

#include <QByteArray>
#include <QImage>

// Device-independent bitmaps (CF_DIB, CF_DIBV5): a BMP file without its 14-byte file header.

constexpr int DibV5HeaderSize = 124;

// The size of the info header a DIB starts with; 0 when the block is too short.
quint32 DibHeaderSize(const QByteArray& ADib);

// Where the pixels of a packed DIB start: after the header, the colour masks and the colour
// table; -1 when the header is not understood or the pixels would start past the end.
qint64 PackedPixelsOffset(const QByteArray& ADib);

// A BMP file's packed DIB: the file header stripped and any gap between the colour table and
// the pixels removed. Empty when the bytes are no BMP file.
QByteArray DibOfBmpFile(const QByteArray& ABmpFile);
// A BMP file around a packed DIB; empty when the DIB's header is not understood.
QByteArray BmpFileOfDib(const QByteArray& ADib);

// Decodes a DIB; a null image when it cannot be decoded.
QImage ImageOfDib(const QByteArray& ADib);
// A CF_DIB with the classic 40-byte header, as the BMP encoder writes it.
QByteArray MakeDib(const QImage& AImage);
// A CF_DIBV5: 124-byte header, 32 bits per pixel with alpha, bottom-up rows, sRGB.
QByteArray MakeDibV5(const QImage& AImage);
