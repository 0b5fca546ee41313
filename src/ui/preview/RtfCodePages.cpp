/*
 * Turns RTF font charsets into code pages and decodes runs of RTF bytes with one QStringDecoder
 * per code page, kept for the decoder's lifetime. Bytes collect in FBytes until a character,
 * another code page or TakeText flushes them into FText. Symbol-font bytes skip the decoders and
 * are mapped one by one.
 */
#include "ui/preview/RtfCodePages.h"

#include <utility>

namespace {

QByteArray EncodingName(int ACodePage) {
    switch (ACodePage) {
    case 65001:
        return "UTF-8";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 10000:
        return "macintosh";
    default:
        // Any other code page is named "windows-" plus its number, so 1252 becomes "windows-1252";
        // DecoderFor falls back to Latin-1 when Qt does not know the name.
        return "windows-" + QByteArray::number(ACodePage);
    }
}

// Bullet characters of the symbol fonts that lists use; other bytes read as Latin letters.
QChar SymbolFontChar(uchar AByte) {
    switch (AByte) {
    case 0xB7:
        return QChar(0x2022);
    case 0xA7:
        return QChar(0x25AA);
    case 0xD8:
        return QChar(0x27A2);
    case 0xFC:
        return QChar(0x2713);
    case 0x76:
        return QChar(0x2756);
    case 0x71:
        return QChar(0x2751);
    case 0x6E:
        return QChar(0x25A0);
    case 0x6C:
        return QChar(0x25CF);
    default:
        return QChar(AByte);
    }
}

} // namespace

int CodePageOfCharset(int ACharset) {
    switch (ACharset) {
    case RtfSymbolCharset:
        return RtfSymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0; // the document's code page
    }
}

void TRtfTextDecoder::AppendByte(uchar AByte, int ACodePage) {
    // A change of code page first decodes the bytes gathered so far with the old page, so each run
    // is decoded with its own font's page.
    if (ACodePage != FBytesCodePage) {
        FlushBytes();
        FBytesCodePage = ACodePage;
    }
    FBytes.append(char(AByte));
}

void TRtfTextDecoder::AppendChar(QChar AChar) {
    FlushBytes();
    FText.append(AChar);
}

QString TRtfTextDecoder::TakeText() {
    FlushBytes();
    // FText is left empty, so the next run starts fresh while the cached decoders stay.
    return std::exchange(FText, QString());
}

void TRtfTextDecoder::FlushBytes() {
    if (FBytes.isEmpty())
        return;
    if (FBytesCodePage == RtfSymbolCodePage) {
        for (char b : std::as_const(FBytes))
            FText.append(SymbolFontChar(uchar(b)));
    } else {
        QStringDecoder& decoder = DecoderFor(FBytesCodePage);
        FText.append(decoder.decode(FBytes));
        // The state is reset after each flush, so an incomplete byte sequence at the end of one
        // run does not join the next run's bytes.
        decoder.resetState();
    }
    FBytes.clear();
}

QStringDecoder& TRtfTextDecoder::DecoderFor(int ACodePage) {
    auto it = FDecoders.find(ACodePage);
    // Decoders are made once per code page and then reused from the map.
    if (it == FDecoders.end()) {
        QStringDecoder decoder(EncodingName(ACodePage).constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringConverter::Latin1);
        it = FDecoders.emplace(ACodePage, std::move(decoder)).first;
    }
    return it->second;
}
