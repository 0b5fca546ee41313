#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTextImageFormat>

#include <optional>

#include "ui/preview/RtfFormats.h"

class QTextDocument;

// Reads the "\pict" destinations: PNG and JPEG pictures become image resources of the
// document; other kinds (metafiles, device-dependent bitmaps) are read past and not drawn.
class TRtfPictureReader {
public:
    // A "\pict" destination starts.
    void Start() { FPicture = TPicture(); }
    // A control word inside the destination: the kind, size and scale.
    void ReadWord(const QByteArray& AWord, bool AHasParam, int AParam);
    // Picture data written as hex digits; other bytes are left out.
    void AppendHex(uchar AByte);
    // Picture data written after "\bin".
    void AppendBinary(QByteArrayView AData) { FPicture.Binary.append(AData); }

    // Adds the picture read since Start to ADocument's resources and returns the format that
    // shows it at its size, shrunk to the page; empty when it is not drawn.
    std::optional<QTextImageFormat> Finish(QTextDocument* ADocument, const TRtfLengths& ALengths);

private:
    struct TPicture {
        QByteArray Kind; // "PNG", "JPEG" or empty for kinds that are not drawn
        QByteArray Hex;
        QByteArray Binary;
        int GoalWidth = 0; // twips
        int GoalHeight = 0;
        int ScaleX = 100;
        int ScaleY = 100;
    };

    TPicture FPicture;
    // Names the resources apart.
    int FPictureCount = 0;
};
