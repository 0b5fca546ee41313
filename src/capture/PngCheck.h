#pragma once

#include <QByteArray>

// Whether bytes are a whole PNG file: the signature, a sound IHDR first, every chunk inside
// the bytes with its checksum right, the image data present and the closing IEND. A file
// that passes decodes unless its compressed data was made wrong on purpose; the check reads
// the bytes once, far faster than decoding the picture.
bool IsWholePng(const QByteArray& ABytes);
