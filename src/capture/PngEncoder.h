#pragma once

#include <QByteArray>

class QImage;

// Encodes a picture as a PNG file image with a light deflate level: a 4K screenshot encodes
// several times faster than at the default level, which matters on the UI thread. Empty when
// the picture cannot be encoded.
QByteArray EncodePng(const QImage& AImage);
