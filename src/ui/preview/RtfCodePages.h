#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>

#include <map>

// Stands for the symbol fonts, whose bytes are bullets rather than letters of a code page.
constexpr int RtfSymbolCodePage = -2;
// The "\fcharset" of the symbol fonts.
constexpr int RtfSymbolCharset = 2;

// The code page of a font's "\fcharset"; 0 when the document's code page applies.
int CodePageOfCharset(int ACharset);

// Gathers a run of text from "\'hh" and plain bytes, each in the code page of the font it was
// written in, and single characters ("\u", "\~" ...) in between.
class TRtfTextDecoder {
public:
    void AppendByte(uchar AByte, int ACodePage);
    void AppendChar(QChar AChar);

    // The text gathered so far, decoded; the decoder is empty afterwards.
    QString TakeText();

private:
    // Decodes the pending bytes into FText. Bytes wait until a character, another code page or
    // the end of the run comes, so a multibyte character written as several "\'hh" is
    // decoded whole.
    void FlushBytes();
    QStringDecoder& DecoderFor(int ACodePage);

    QByteArray FBytes;
    int FBytesCodePage = 0;
    QString FText;
    std::map<int, QStringDecoder> FDecoders;
};
