#pragma once

// BMP files written field by field for the picture tests: unusual layouts that real programs
// put on the clipboard.
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// A bottom-up BMP file of APicture, written field by field: 24 bits per pixel, or 8 with the
// picture's colours as the table when AIndexed. ATableEntries entries are written (beyond the
// picture's colours they are grey), biClrUsed says AClrUsed, and AGap bytes lie between the
// table and the pixels. AHeaderSize 124 writes a V5 header.
inline QByteArray BmpFile(const QImage& APicture, bool AIndexed, int ATableEntries,
                          quint32 AClrUsed, int AGap, quint32 AHeaderSize = 40) {
    const QImage indexed = APicture.convertToFormat(QImage::Format_Indexed8);
    const int bytesPerPixel = AIndexed ? 1 : 3;
    const int stride = (APicture.width() * bytesPerPixel + 3) / 4 * 4;
    QByteArray header(14 + AHeaderSize, '\0');
    char* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    const quint32 pixelsAt = 14 + AHeaderSize + ATableEntries * 4 + AGap;
    qToLittleEndian<quint32>(pixelsAt + stride * APicture.height(), h + 2);
    qToLittleEndian<quint32>(pixelsAt, h + 10);
    qToLittleEndian<quint32>(AHeaderSize, h + 14);
    qToLittleEndian<qint32>(APicture.width(), h + 18);
    qToLittleEndian<qint32>(APicture.height(), h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(quint16(bytesPerPixel * 8), h + 28);
    qToLittleEndian<quint32>(AClrUsed, h + 46);
    if (AHeaderSize >= 124)
        qToLittleEndian<quint32>(0x73524742, h + 14 + 56); // sRGB
    QByteArray file = header;
    for (int i = 0; i < ATableEntries; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : qRgb(i, i, i);
        file += char(qBlue(colour));
        file += char(qGreen(colour));
        file += char(qRed(colour));
        file += '\0';
    }
    file += QByteArray(AGap, '\x77');
    for (int y = APicture.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < APicture.width(); ++x) {
            if (AIndexed) {
                row[x] = char(indexed.pixelIndex(x, y));
            } else {
                const QRgb colour = APicture.pixel(x, y);
                row[x * 3] = char(qBlue(colour));
                row[x * 3 + 1] = char(qGreen(colour));
                row[x * 3 + 2] = char(qRed(colour));
            }
        }
        file += row;
    }
    return file;
}
