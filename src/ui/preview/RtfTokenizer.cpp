/*
 * Cuts RTF bytes into tokens. Next pulls one token at a time from ReadToken, which hands control
 * sequences to ReadControl and from there to ReadHexByte or ReadControlWord. While a count set by
 * SkipFallback remains, Next drops tokens; group braces are always returned and reset that count.
 * The position only moves forward, and each branch that reads consumes at least one byte, so a
 * pass over any input ends.
 */
#include "ui/preview/RtfTokenizer.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

constexpr int MaxControlWordLength = 32;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    // Only called on hex digits; OR-ing 0x20 lowers an upper-case letter, so 'B' and 'b' both give
    // 11.
    return (c | 0x20) - 'a' + 10;
}

} // namespace

bool IsRtfHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

TRtfToken TRtfTokenizer::Next() {
    while (FPos < FData.size()) {
        const std::optional<TRtfToken> token = ReadToken();
        if (!token)
            continue;
        if (token->Kind == TRtfToken::TKind::GroupStart ||
            token->Kind == TRtfToken::TKind::GroupEnd) {
            FFallbackLeft = 0;
            return *token;
        }
        if (DropAsFallback())
            continue;
        return *token;
    }
    return TRtfToken();
}

bool TRtfTokenizer::DropAsFallback() {
    if (FFallbackLeft <= 0)
        return false;
    --FFallbackLeft;
    return true;
}

std::optional<TRtfToken> TRtfTokenizer::ReadToken() {
    const char c = FData.at(FPos);
    if (c == '\\')
        return ReadControl();
    ++FPos;
    TRtfToken token;
    if (c == '{') {
        token.Kind = TRtfToken::TKind::GroupStart;
    } else if (c == '}') {
        token.Kind = TRtfToken::TKind::GroupEnd;
    } else {
        // Line ends and NUL make no token, and unlike a bad "\'" they do not count as a fallback
        // character.
        if (c == '\r' || c == '\n' || c == '\0')
            return std::nullopt;
        token.Kind = TRtfToken::TKind::Text;
        token.Byte = uchar(c);
    }
    return token;
}

std::optional<TRtfToken> TRtfTokenizer::ReadControl() {
    ++FPos; // the backslash
    if (FPos >= FData.size())
        return std::nullopt;
    const char c = FData.at(FPos);
    if (IsLetter(c))
        return ReadControlWord();
    ++FPos;
    if (c == '\'')
        return ReadHexByte();
    TRtfToken token;
    token.Kind = TRtfToken::TKind::Symbol;
    token.Symbol = c;
    return token;
}

std::optional<TRtfToken> TRtfTokenizer::ReadHexByte() {
    int value = 0;
    int digits = 0;
    // At most two digits are read, so in "\'41F" the F stays as text.
    while (digits < 2 && FPos < FData.size() && IsRtfHexDigit(FData.at(FPos))) {
        value = value * 16 + HexValue(FData.at(FPos));
        ++FPos;
        ++digits;
    }
    if (digits < 2) {
        // Shows nothing, but stands for one character of a "\u" fallback all the same.
        DropAsFallback();
        return std::nullopt;
    }
    TRtfToken token;
    token.Kind = TRtfToken::TKind::HexByte;
    token.Byte = uchar(value);
    return token;
}

TRtfToken TRtfTokenizer::ReadControlWord() {
    const qsizetype size = FData.size();
    const qsizetype start = FPos;
    while (FPos < size && IsLetter(FData.at(FPos)))
        ++FPos;
    TRtfToken token;
    token.Kind = TRtfToken::TKind::Word;
    // The whole run of letters is consumed even when the kept word is cut to MaxControlWordLength.
    token.Word = FData.mid(start, qMin<qsizetype>(FPos - start, MaxControlWordLength));
    bool negative = false;
    // A minus counts only when a digit follows, so "\li-x" reads as a word without a number and
    // the '-' stays as text.
    if (FPos + 1 < size && FData.at(FPos) == '-' && IsDigit(FData.at(FPos + 1))) {
        negative = true;
        ++FPos;
    }
    qint64 value = 0;
    while (FPos < size && IsDigit(FData.at(FPos))) {
        token.HasParam = true;
        // Past 2^40 further digits are consumed but not added, which keeps value far inside
        // qint64; the clamp below then maps it to INT_MAX.
        if (value < (qint64(1) << 40)) // saturates long digit runs
            value = value * 10 + (FData.at(FPos) - '0');
        ++FPos;
    }
    if (FPos < size && FData.at(FPos) == ' ')
        ++FPos; // the space that ends a control word belongs to it
    // Clamping to -INT_MAX rather than INT_MIN means negating any Param stays within int.
    token.Param = int(std::clamp<qint64>(negative ? -value : value, -INT_MAX, INT_MAX));
    if (token.Word == "bin") {
        // The data is taken even when the token is then dropped as fallback text.
        const qsizetype count =
            std::clamp<qsizetype>(token.HasParam ? token.Param : 0, 0, size - FPos);
        token.Kind = TRtfToken::TKind::Binary;
        // The view points into FData, so it stays valid only as long as this tokenizer does.
        token.Data = QByteArrayView(FData.constData() + FPos, count);
        FPos += count;
    }
    return token;
}
