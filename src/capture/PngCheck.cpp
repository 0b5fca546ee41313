/*
 * Checks the structure of PNG bytes without decoding them. After the signature it walks the
 * chunks, each made of a 4-byte length, a 4-byte type, the data and a 4-byte CRC. Every chunk must
 * fit inside the bytes and pass its zlib CRC check, and the first must be a valid IHDR. PLTE and
 * non-empty IDAT chunks are recorded, and the answer is given at the first IEND.
 */
#include "capture/PngCheck.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;
constexpr qsizetype IhdrSize = 13;
// The PNG standard caps chunk lengths and image dimensions at 2^31-1.
constexpr quint32 MaxChunkLength = 0x7FFFFFFF;

// PNG stores its integers big-endian.
quint32 U32(const char* AData) {
    return qFromBigEndian<quint32>(AData);
}

bool IsChunk(const char* AType, const char* AName) {
    return std::memcmp(AType, AName, 4) == 0;
}

// Width, height, and a bit depth that the colour type allows.
bool IsSoundHeader(const char* AData) {
    const quint32 width = U32(AData);
    const quint32 height = U32(AData + 4);
    const int depth = uchar(AData[8]);
    const int colourType = uchar(AData[9]);
    if (width == 0 || height == 0 || width > MaxChunkLength || height > MaxChunkLength)
        return false;
    if (AData[10] != 0 || AData[11] != 0 || uchar(AData[12]) > 1)
        return false;
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

bool IsWholePng(const QByteArray& ABytes) {
    if (ABytes.size() < SignatureSize || std::memcmp(ABytes.constData(), Signature, 8) != 0)
        return false;
    const char* data = ABytes.constData();
    qsizetype at = SignatureSize;
    bool first = true;
    bool palette = false;
    bool imageData = false;
    int colourType = 0;
    // Twelve bytes is the frame of a chunk with no data: length, type and CRC.
    while (ABytes.size() - at >= 12) {
        const quint32 length = U32(data + at);
        const char* type = data + at + 4;
        // Keeps the data and its CRC inside the bytes: with 20 bytes left, a length of at most 8
        // is accepted.
        if (length > MaxChunkLength || qsizetype(length) > ABytes.size() - at - 12)
            return false;
        // The CRC covers the type and the data, length + 4 bytes. This fits uInt because length is
        // at most 2^31-1.
        const uLong crc =
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(type), uInt(length + 4));
        if (crc != U32(type + 4 + length))
            return false;
        if (first) {
            if (!IsChunk(type, "IHDR") || length != IhdrSize || !IsSoundHeader(type + 4))
                return false;
            colourType = uchar(type[4 + 9]);
            first = false;
        } else if (IsChunk(type, "PLTE")) {
            palette = true;
        } else if (IsChunk(type, "IDAT")) {
            // A zero-length IDAT does not count as image data.
            imageData = imageData || length > 0;
        } else if (IsChunk(type, "IEND")) {
            // Colour type 3 needs a PLTE chunk; bytes after IEND are not read.
            return imageData && (palette || colourType != 3);
        }
        at += 12 + qsizetype(length);
    }
    // Running out of chunks, or ending with fewer than 12 bytes left, without an IEND fails.
    return false;
}
