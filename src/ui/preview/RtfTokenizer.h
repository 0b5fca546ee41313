#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One piece of RTF syntax.
struct TRtfToken {
    enum class TKind {
        End,        // the data is used up
        GroupStart, // "{"
        GroupEnd,   // "}"
        Text,       // a plain byte of text
        HexByte,    // "\'hh"
        Symbol,     // a backslash and one character that is not a letter: "\~", "\*", "\\" ...
        Word,       // a control word with its optional number: "\b", "\fs24", "\li-360" ...
        Binary,     // "\binN" and the N bytes after it
    };
    TKind Kind = TKind::End;
    uchar Byte = 0;  // Text, HexByte
    char Symbol = 0; // Symbol
    QByteArray Word; // Word: the letters, cut to 32
    bool HasParam = false;
    int Param = 0;       // Word: the number, clamped to the range of int
    QByteArrayView Data; // Binary: a view into the tokenizer's data
};

bool IsRtfHexDigit(char c);

// Splits RTF into tokens in one pass. Malformed input ends in whatever tokens it makes: a
// backslash at the end, a "\'" without two hex digits or a "\bin" longer than the data cost
// nothing, and numbers of any length saturate.
class TRtfTokenizer {
public:
    explicit TRtfTokenizer(const QByteArray& ARtf) : FData(ARtf) {}

    TRtfToken Next();

    // Drops the next ACount tokens: the text written after "\u" for readers that do not know
    // Unicode. A group's start or end ends the dropping.
    void SkipFallback(int ACount) { FFallbackLeft = ACount; }

private:
    // Empty for bytes that make no token: line ends, NUL, a backslash at the end.
    std::optional<TRtfToken> ReadToken();
    std::optional<TRtfToken> ReadControl();
    std::optional<TRtfToken> ReadHexByte();
    TRtfToken ReadControlWord();
    bool DropAsFallback();

    const QByteArray FData;
    qsizetype FPos = 0;
    int FFallbackLeft = 0;
};
