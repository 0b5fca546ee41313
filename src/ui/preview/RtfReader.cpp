#include "ui/preview/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

// Deeper groups than this share the innermost state, so nesting costs no memory.
constexpr int MaxGroupDepth = 512;
constexpr int MaxTableColumns = 64;
constexpr int MaxControlWordLength = 32;
// Lengths beyond 22 inches are taken as 22 inches.
constexpr int MaxTwips = 31680;
// Font sizes in half points: 1 to 1638 points, the range word processors offer.
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 3276;
constexpr int MaxUnicodeSkip = 1000;
constexpr int MaxPictureSide = 12000;
constexpr int SymbolCodePage = -2;

enum class TDestination { Text, FontTable, ColorTable, Picture, Skip };

struct TCharState {
    int Font = -1; // -1: the document's default font
    int HalfPoints = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Hidden = false;
    int Color = 0;      // colour table index, 0: automatic
    int Background = 0; // colour table index, 0: none
    int Script = 0;     // 1 superscript, -1 subscript
};

struct TParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    int LeftTwips = 0;
    int RightTwips = 0;
    int FirstTwips = 0;
    int BeforeTwips = 0;
    int AfterTwips = 0;
    QList<int> TabTwips;
    bool InTable = false;
};

struct TGroupState {
    TDestination Dest = TDestination::Text;
    TCharState Char;
    TParaState Para;
    int UnicodeSkip = 1;
};

struct TFontEntry {
    QString Family;
    int Charset = 1;
    int CodePage = 0;
};

struct TPicture {
    QByteArray Kind; // "PNG", "JPEG" or empty for kinds that are not drawn
    QByteArray Hex;
    QByteArray Binary;
    int GoalWidth = 0; // twips
    int GoalHeight = 0;
    int ScaleX = 100;
    int ScaleY = 100;
};

// Destinations whose text is never shown.
const QSet<QByteArray>& SkippedDestinations() {
    static const QSet<QByteArray> words = {
        "stylesheet",   "info",      "header",     "headerl",   "headerr",
        "headerf",      "footer",    "footerl",    "footerr",   "footerf",
        "footnote",     "ftnsep",    "ftnsepc",    "ftncn",     "aftnsep",
        "aftnsepc",     "aftncn",    "fldinst",    "listtable", "listoverridetable",
        "revtbl",       "rsidtbl",   "xmlnstbl",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "nonshppict", "pnseclvl",  "filetbl",
        "template",     "comment",   "private",    "docvar",    "annotation",
        "atnid",        "atnauthor", "xe",         "tc",        "tcn",
        "txe",          "rxe",       "bkmkstart",  "bkmkend",   "objdata",
        "generator",    "userprops", "pgdsctbl",   "mmathPr",   "falt",
        "panose"};
    return words;
}

// Destinations after "\*" whose content is read as document text.
const QSet<QByteArray>& TextDestinations() {
    static const QSet<QByteArray> words = {"shppict", "fldrslt", "field",  "listtext",
                                           "pntext",  "shprslt", "result", "ud"};
    return words;
}

int CodePageOfCharset(int ACharset) {
    switch (ACharset) {
    case 2:
        return SymbolCodePage;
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

QChar SpecialCharacter(const QByteArray& AWord) {
    static const QHash<QByteArray, char16_t> chars = {
        {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B}};
    const auto it = chars.constFind(AWord);
    return it == chars.constEnd() ? QChar() : QChar(*it);
}

bool IsUnderlineOn(const QByteArray& AWord) {
    static const QSet<QByteArray> words = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
    return words.contains(AWord);
}

// Border style words ("\brdrs", "\brdrdb" ...) as opposed to the border's sides, width, colour
// and "none".
bool IsBorderStyle(const QByteArray& AWord) {
    static const QSet<QByteArray> notStyles = {"brdrw",   "brdrcf",  "brdrnone", "brdrnil",
                                               "brdrtbl", "brdrt",   "brdrb",    "brdrl",
                                               "brdrr",   "brdrbtw", "brdrbar"};
    return AWord.startsWith("brdr") && !notStyles.contains(AWord);
}

int ClampTwips(int AValue) {
    return qBound(-MaxTwips, AValue, MaxTwips);
}

class TRtfReader {
public:
    TRtfReader(const QByteArray& ARtf, QTextDocument* ADocument, const QFont& ADefaultFont)
        : FData(ARtf), FDocument(ADocument), FCursor(ADocument) {
        FDefaultHalfPoints =
            ADefaultFont.pointSizeF() > 0
                ? qBound(MinHalfPoints, qRound(ADefaultFont.pointSizeF() * 2), MaxHalfPoints)
                : 24;
        FPixelsPerTwip = PixelsPerTwip();
        TGroupState base;
        base.Char.HalfPoints = FDefaultHalfPoints;
        FStates.push_back(base);
    }

    void Read() {
        const qsizetype size = FData.size();
        while (FPos < size) {
            const char c = FData.at(FPos);
            if (c == '{' || c == '}') {
                ++FPos;
                FUnicodeSkip = 0;
                if (c == '{')
                    OpenGroup();
                else
                    CloseGroup();
            } else if (c == '\\') {
                ReadControl();
            } else {
                ++FPos;
                if (c == '\r' || c == '\n' || c == '\0')
                    continue;
                if (FUnicodeSkip > 0) {
                    --FUnicodeSkip;
                    continue;
                }
                TextByte(uchar(c));
            }
        }
        FlushText();
        ApplyBlockFormat();
    }

private:
    TGroupState& State() { return FStates.back(); }

    static double PixelsPerTwip() {
        // Lengths are laid out in the pixels of the picture the document is drawn into.
        const QImage probe(1, 1, QImage::Format_RGB32);
        return probe.logicalDpiX() / 1440.0;
    }

    qreal Pixels(int ATwips) const { return ClampTwips(ATwips) * FPixelsPerTwip; }

    // ---- tokens

    void ReadControl() {
        const qsizetype size = FData.size();
        ++FPos; // the backslash
        if (FPos >= size)
            return;
        const char c = FData.at(FPos);
        if (!IsLetter(c)) {
            ++FPos;
            if (c == '\'') {
                int value = 0;
                int digits = 0;
                while (digits < 2 && FPos < size && IsHexDigit(FData.at(FPos))) {
                    value = value * 16 + HexValue(FData.at(FPos));
                    ++FPos;
                    ++digits;
                }
                if (FUnicodeSkip > 0) {
                    --FUnicodeSkip;
                    return;
                }
                if (digits == 2)
                    TextByte(uchar(value), true);
                return;
            }
            if (FUnicodeSkip > 0) {
                --FUnicodeSkip;
                return;
            }
            ControlSymbol(c);
            return;
        }
        const qsizetype start = FPos;
        while (FPos < size && IsLetter(FData.at(FPos)))
            ++FPos;
        const QByteArray word =
            FData.mid(start, qMin<qsizetype>(FPos - start, MaxControlWordLength));
        bool negative = false;
        if (FPos + 1 < size && FData.at(FPos) == '-' && IsDigit(FData.at(FPos + 1))) {
            negative = true;
            ++FPos;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (FPos < size && IsDigit(FData.at(FPos))) {
            hasParam = true;
            if (value < (qint64(1) << 40)) // saturates long digit runs
                value = value * 10 + (FData.at(FPos) - '0');
            ++FPos;
        }
        if (FPos < size && FData.at(FPos) == ' ')
            ++FPos;
        const qint64 limited = std::clamp<qint64>(negative ? -value : value, -INT_MAX, INT_MAX);
        const int param = int(limited);
        if (word == "bin") {
            ReadBinary(hasParam ? param : 0);
            return;
        }
        if (FUnicodeSkip > 0) {
            --FUnicodeSkip;
            return;
        }
        ControlWord(word, hasParam, param);
    }

    void ReadBinary(int ACount) {
        const qsizetype count = std::clamp<qsizetype>(ACount, 0, FData.size() - FPos);
        if (FUnicodeSkip > 0)
            --FUnicodeSkip;
        else if (State().Dest == TDestination::Picture)
            FPicture.Binary.append(FData.constData() + FPos, count);
        FPos += count;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static int HexValue(char c) {
        if (IsDigit(c))
            return c - '0';
        return (c | 0x20) - 'a' + 10;
    }

    // ---- groups

    void OpenGroup() {
        FlushText();
        FStarPending = false;
        if (int(FStates.size()) >= MaxGroupDepth) {
            ++FOverflowDepth;
            return;
        }
        FStates.push_back(State());
    }

    void CloseGroup() {
        FlushText();
        FStarPending = false;
        if (FOverflowDepth > 0) {
            --FOverflowDepth;
            return;
        }
        if (FStates.size() <= 1)
            return; // a closing brace too many
        const TDestination closed = State().Dest;
        FStates.pop_back();
        if (closed == TDestination::Picture && State().Dest != TDestination::Picture)
            FinishPicture();
        if (closed == TDestination::FontTable)
            CommitFont();
    }

    void SetDestination(TDestination ADest) {
        FlushText();
        State().Dest = ADest;
        if (ADest == TDestination::Picture)
            FPicture = TPicture();
        if (ADest == TDestination::ColorTable)
            FColorPending = false;
    }

    // ---- control words

    void ControlSymbol(char c) {
        if (State().Dest == TDestination::Skip)
            return;
        switch (c) {
        case '*':
            FStarPending = true;
            return;
        case '\\':
        case '{':
        case '}':
            TextByte(uchar(c));
            return;
        case '~':
            AppendChar(QChar(0x00A0));
            return;
        case '_':
            AppendChar(QChar(0x2011));
            return;
        case '\r':
        case '\n':
            if (State().Dest == TDestination::Text)
                EndParagraph();
            return;
        case '\t':
            AppendChar(u'\t');
            return;
        default:
            return; // "\-" optional hyphen, "\:" index entry and the like show nothing
        }
    }

    void ControlWord(const QByteArray& AWord, bool AHasParam, int AParam) {
        const bool star = FStarPending;
        FStarPending = false;
        if (State().Dest == TDestination::Skip)
            return;
        if (star && !TextDestinations().contains(AWord) && AWord != "fonttbl" &&
            AWord != "colortbl" && AWord != "pict") {
            SetDestination(TDestination::Skip);
            return;
        }
        if (SkippedDestinations().contains(AWord)) {
            SetDestination(TDestination::Skip);
            return;
        }
        // Words valid in every destination.
        if (AWord == "u") {
            AppendUnicode(AParam);
            return;
        }
        if (AWord == "uc") {
            State().UnicodeSkip = qBound(0, AParam, MaxUnicodeSkip);
            return;
        }
        if (AWord == "ansicpg" && AParam > 0) {
            FAnsiCodePage = AParam;
            return;
        }
        if (AWord == "mac")
            FAnsiCodePage = 10000;
        else if (AWord == "pc")
            FAnsiCodePage = 437;
        else if (AWord == "pca")
            FAnsiCodePage = 850;
        else if (AWord == "deff")
            FDefaultFontNumber = AParam;

        switch (State().Dest) {
        case TDestination::FontTable:
            FontTableWord(AWord, AParam);
            return;
        case TDestination::ColorTable:
            ColorTableWord(AWord, AParam);
            return;
        case TDestination::Picture:
            PictureWord(AWord, AHasParam, AParam);
            return;
        case TDestination::Skip:
            return;
        case TDestination::Text:
            TextWord(AWord, AHasParam, AParam);
            return;
        }
    }

    void TextWord(const QByteArray& AWord, bool AHasParam, int AParam) {
        if (AWord == "fonttbl") {
            SetDestination(TDestination::FontTable);
            return;
        }
        if (AWord == "colortbl") {
            SetDestination(TDestination::ColorTable);
            return;
        }
        if (AWord == "pict") {
            SetDestination(TDestination::Picture);
            return;
        }
        FlushText();
        TCharState& ch = State().Char;
        TParaState& para = State().Para;
        const bool on = !AHasParam || AParam != 0;
        if (AWord == "par" || AWord == "sect" || AWord == "page") {
            EndParagraph();
        } else if (AWord == "line") {
            AppendChar(QChar::LineSeparator);
        } else if (AWord == "tab") {
            AppendChar(u'\t');
        } else if (AWord == "pard") {
            para = TParaState();
        } else if (AWord == "plain") {
            ch = TCharState();
            ch.HalfPoints = FDefaultHalfPoints;
        } else if (AWord == "b") {
            ch.Bold = on;
        } else if (AWord == "i") {
            ch.Italic = on;
        } else if (IsUnderlineOn(AWord)) {
            ch.Underline = on;
        } else if (AWord == "ulnone") {
            ch.Underline = false;
        } else if (AWord == "strike" || AWord == "striked") {
            ch.Strike = on;
        } else if (AWord == "v") {
            ch.Hidden = on;
        } else if (AWord == "f") {
            ch.Font = AParam;
        } else if (AWord == "fs") {
            ch.HalfPoints = qBound(MinHalfPoints, AHasParam ? AParam : 24, MaxHalfPoints);
        } else if (AWord == "cf") {
            ch.Color = AParam;
        } else if (AWord == "highlight" || AWord == "cb" || AWord == "chcbpat") {
            ch.Background = AParam;
        } else if (AWord == "super") {
            ch.Script = 1;
        } else if (AWord == "sub") {
            ch.Script = -1;
        } else if (AWord == "nosupersub") {
            ch.Script = 0;
        } else if (AWord == "ql") {
            para.Align = Qt::AlignLeft;
        } else if (AWord == "qc") {
            para.Align = Qt::AlignHCenter;
        } else if (AWord == "qr") {
            para.Align = Qt::AlignRight;
        } else if (AWord == "qj") {
            para.Align = Qt::AlignJustify;
        } else if (AWord == "li") {
            para.LeftTwips = ClampTwips(AParam);
        } else if (AWord == "ri") {
            para.RightTwips = ClampTwips(AParam);
        } else if (AWord == "fi") {
            para.FirstTwips = ClampTwips(AParam);
        } else if (AWord == "sb") {
            para.BeforeTwips = qBound(0, AParam, MaxTwips);
        } else if (AWord == "sa") {
            para.AfterTwips = qBound(0, AParam, MaxTwips);
        } else if (AWord == "tx") {
            if (para.TabTwips.size() < MaxTableColumns)
                para.TabTwips.append(qBound(0, AParam, MaxTwips));
        } else if (AWord == "intbl") {
            para.InTable = true;
        } else if (AWord == "itap") {
            para.InTable = AParam > 0;
        } else if (AWord == "trowd") {
            FRowCellx.clear();
            FRowBorders = false;
        } else if (AWord == "cellx") {
            if (FRowCellx.size() < MaxTableColumns)
                FRowCellx.append(qBound(0, AParam, MaxTwips));
        } else if (IsBorderStyle(AWord)) {
            FRowBorders = true;
        } else if (AWord == "cell") {
            EndCell();
        } else if (AWord == "row") {
            if (FTable) {
                FRowDone = true;
                FCellIndex = 0;
            }
        } else if (AWord == "nestcell") {
            AppendChar(u'\t');
        } else if (AWord == "nestrow") {
            EndParagraph();
        } else if (const QChar special = SpecialCharacter(AWord); !special.isNull()) {
            AppendChar(special);
        }
    }

    void FontTableWord(const QByteArray& AWord, int AParam) {
        if (AWord == "f") {
            CommitFont();
            FFontNumber = AParam;
            FFont = TFontEntry();
        } else if (AWord == "fcharset") {
            FFont.Charset = AParam;
        } else if (AWord == "cpg") {
            FFont.CodePage = AParam;
        }
    }

    void CommitFont() {
        if (FFontNumber == INT_MIN)
            return;
        FFont.Family = FFontName.trimmed();
        FFonts.insert(FFontNumber, FFont);
        FFontNumber = INT_MIN;
        FFontName.clear();
        FFont = TFontEntry();
    }

    void ColorTableWord(const QByteArray& AWord, int AParam) {
        const int component = qBound(0, AParam, 255);
        if (AWord == "red")
            FColor.setRed(component);
        else if (AWord == "green")
            FColor.setGreen(component);
        else if (AWord == "blue")
            FColor.setBlue(component);
        else
            return;
        FColorPending = true;
    }

    void PictureWord(const QByteArray& AWord, bool AHasParam, int AParam) {
        if (AWord == "pngblip")
            FPicture.Kind = "PNG";
        else if (AWord == "jpegblip")
            FPicture.Kind = "JPEG";
        else if (AWord == "emfblip" || AWord == "wmetafile" || AWord == "dibitmap" ||
                 AWord == "wbitmap" || AWord == "macpict" || AWord == "pmmetafile")
            FPicture.Kind.clear();
        else if (AWord == "picwgoal")
            FPicture.GoalWidth = qBound(0, AParam, MaxTwips);
        else if (AWord == "pichgoal")
            FPicture.GoalHeight = qBound(0, AParam, MaxTwips);
        else if (AWord == "picscalex" && AHasParam)
            FPicture.ScaleX = qBound(1, AParam, 1000);
        else if (AWord == "picscaley" && AHasParam)
            FPicture.ScaleY = qBound(1, AParam, 1000);
    }

    // ---- text

    void TextByte(uchar AByte, bool AEscaped = false) {
        switch (State().Dest) {
        case TDestination::Text:
            if (AByte == '\t' && !AEscaped) {
                AppendChar(u'\t');
                return;
            }
            if (const int codePage = CurrentCodePage(); codePage != FPendingCodePage) {
                FlushBytes();
                FPendingCodePage = codePage;
            }
            FPendingBytes.append(char(AByte));
            return;
        case TDestination::FontTable:
            if (AByte == ';')
                CommitFont();
            else if (FFontNumber != INT_MIN)
                FFontName.append(QChar(AByte));
            return;
        case TDestination::ColorTable:
            if (AByte == ';') {
                FColors.append(FColorPending ? FColor : QColor());
                FColor = QColor(0, 0, 0);
                FColorPending = false;
            }
            return;
        case TDestination::Picture:
            if (!AEscaped && IsHexDigit(char(AByte)))
                FPicture.Hex.append(char(AByte));
            return;
        case TDestination::Skip:
            return;
        }
    }

    void AppendChar(QChar AChar) {
        if (State().Dest != TDestination::Text)
            return;
        FlushBytes();
        FPendingText.append(AChar);
    }

    void AppendUnicode(int AValue) {
        int code = AValue < 0 ? AValue + 65536 : AValue;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        if (State().Dest == TDestination::FontTable)
            FFontName.append(QChar(char16_t(code)));
        else
            AppendChar(QChar(char16_t(code)));
        FUnicodeSkip = State().UnicodeSkip;
    }

    int CurrentCodePage() const {
        const TFontEntry* font = FontOf(FStates.back().Char.Font);
        if (font) {
            if (font->CodePage > 0)
                return font->CodePage;
            if (const int codePage = CodePageOfCharset(font->Charset); codePage != 0)
                return codePage;
        }
        return FAnsiCodePage;
    }

    const TFontEntry* FontOf(int ANumber) const {
        const int number = ANumber == -1 ? FDefaultFontNumber : ANumber;
        const auto it = FFonts.constFind(number);
        return it == FFonts.constEnd() ? nullptr : &*it;
    }

    void FlushBytes() {
        if (FPendingBytes.isEmpty())
            return;
        if (FPendingCodePage == SymbolCodePage) {
            for (char b : std::as_const(FPendingBytes))
                FPendingText.append(SymbolFontChar(uchar(b)));
        } else {
            QStringDecoder& decoder = DecoderFor(FPendingCodePage);
            FPendingText.append(decoder.decode(FPendingBytes));
            decoder.resetState();
        }
        FPendingBytes.clear();
    }

    QStringDecoder& DecoderFor(int ACodePage) {
        auto it = FDecoders.find(ACodePage);
        if (it == FDecoders.end()) {
            QStringDecoder decoder(EncodingName(ACodePage).constData());
            if (!decoder.isValid())
                decoder = QStringDecoder(QStringConverter::Latin1);
            it = FDecoders.emplace(ACodePage, std::move(decoder)).first;
        }
        return it->second;
    }

    void FlushText() {
        FlushBytes();
        if (FPendingText.isEmpty())
            return;
        if (State().Dest == TDestination::Text && !State().Char.Hidden) {
            PrepareInsertPosition();
            FCursor.insertText(FPendingText, CharFormat());
            ApplyBlockFormat();
        }
        FPendingText.clear();
    }

    QTextCharFormat CharFormat() const {
        const TCharState& ch = FStates.back().Char;
        QTextCharFormat format;
        const TFontEntry* font = FontOf(ch.Font);
        // Symbol fonts' bullets were mapped to Unicode; the default family draws them.
        if (font && !font->Family.isEmpty() && font->Charset != 2)
            format.setFontFamilies({font->Family});
        format.setFontPointSize(ch.HalfPoints / 2.0);
        if (ch.Bold)
            format.setFontWeight(QFont::Bold);
        format.setFontItalic(ch.Italic);
        format.setFontUnderline(ch.Underline);
        format.setFontStrikeOut(ch.Strike);
        if (const QColor color = ColorAt(ch.Color); color.isValid())
            format.setForeground(color);
        if (const QColor color = ColorAt(ch.Background); color.isValid())
            format.setBackground(color);
        if (ch.Script > 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (ch.Script < 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return format;
    }

    QColor ColorAt(int AIndex) const {
        if (AIndex <= 0 || AIndex >= FColors.size())
            return QColor();
        return FColors.at(AIndex);
    }

    QTextBlockFormat BlockFormat() const {
        const TParaState& para = FStates.back().Para;
        QTextBlockFormat format;
        format.setAlignment(para.Align);
        const qreal left = qMax<qreal>(0, Pixels(para.LeftTwips));
        format.setLeftMargin(left);
        format.setRightMargin(qMax<qreal>(0, Pixels(para.RightTwips)));
        // A hanging first line may reach back to the page's edge, not beyond it.
        format.setTextIndent(qMax<qreal>(-left, Pixels(para.FirstTwips)));
        format.setTopMargin(Pixels(para.BeforeTwips));
        format.setBottomMargin(Pixels(para.AfterTwips));
        // RTF measures tab stops from the text's left edge, Qt from where the line starts; the
        // stops are placed for the first line, which is where list bullets and numbers stand.
        const int lineStart = para.LeftTwips + qMax(-para.LeftTwips, para.FirstTwips);
        QList<int> stops;
        for (int twips : para.TabTwips)
            if (twips > lineStart)
                stops.append(twips - lineStart);
        if (para.FirstTwips < 0 && para.LeftTwips > lineStart)
            stops.append(para.LeftTwips - lineStart); // a hanging indent is a tab stop too
        std::sort(stops.begin(), stops.end());
        QList<QTextOption::Tab> tabs;
        for (int twips : stops)
            tabs.append(QTextOption::Tab(Pixels(twips), QTextOption::LeftTab));
        if (!tabs.isEmpty())
            format.setTabPositions(tabs);
        return format;
    }

    void ApplyBlockFormat() {
        if (State().Dest == TDestination::Text)
            FCursor.setBlockFormat(BlockFormat());
    }

    void EndParagraph() {
        FlushText();
        PrepareInsertPosition();
        ApplyBlockFormat();
        FCursor.insertBlock();
    }

    // ---- tables

    void PrepareInsertPosition() {
        if (State().Para.InTable)
            EnsureCell();
        else if (FTable)
            CloseTable();
    }

    void EnsureCell() {
        if (!FTable) {
            const int columns = int(std::clamp<qsizetype>(FRowCellx.size(), 1, MaxTableColumns));
            FTable = FCursor.insertTable(1, columns, TableFormat(columns));
            FRowIndex = 0;
            FCellIndex = 0;
            FRowDone = false;
            FCursorRow = 0;
            FCursorColumn = 0;
        }
        if (FRowDone) {
            FTable->appendRows(1);
            ++FRowIndex;
            FCellIndex = 0;
            FRowDone = false;
        }
        const int column = qMin(FCellIndex, MaxTableColumns - 1);
        if (column >= FTable->columns()) {
            FTable->appendColumns(column - FTable->columns() + 1);
            QTextTableFormat format = FTable->format();
            format.clearColumnWidthConstraints();
            FTable->setFormat(format);
        }
        if (FCursorRow != FRowIndex || FCursorColumn != column) {
            FCursor = FTable->cellAt(FRowIndex, column).lastCursorPosition();
            FCursorRow = FRowIndex;
            FCursorColumn = column;
        }
    }

    void EndCell() {
        FlushText();
        EnsureCell();
        ApplyBlockFormat();
        ++FCellIndex;
    }

    void CloseTable() {
        FCursor = FTable->lastCursorPosition();
        FCursor.movePosition(QTextCursor::NextBlock);
        FTable = nullptr;
        FCursorRow = -1;
        FCursorColumn = -1;
    }

    QTextTableFormat TableFormat(int AColumns) const {
        QTextTableFormat format;
        format.setBorder(FRowBorders ? 1 : 0);
        format.setBorderBrush(QColor(0, 0, 0));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setAlignment(Qt::AlignLeft);
        QList<qreal> widths;
        int previous = 0;
        for (int i = 0; i < AColumns && i < FRowCellx.size(); ++i) {
            widths.append(qMax<qreal>(1, Pixels(FRowCellx.at(i) - previous)));
            previous = FRowCellx.at(i);
        }
        if (widths.size() == AColumns) {
            qreal total = 0;
            for (qreal w : widths)
                total += w;
            const qreal available = FDocument->textWidth();
            QList<QTextLength> constraints;
            for (qreal w : widths) {
                // A row wider than the page shares the page by its cells' proportions.
                if (available > 0 && total > available)
                    constraints.append(QTextLength(QTextLength::PercentageLength, 100 * w / total));
                else
                    constraints.append(QTextLength(QTextLength::FixedLength, w));
            }
            format.setColumnWidthConstraints(constraints);
        }
        return format;
    }

    // ---- pictures

    void FinishPicture() {
        if (FPicture.Kind.isEmpty())
            return;
        QByteArray bytes = FPicture.Binary;
        if (bytes.isEmpty()) {
            QByteArray hex = FPicture.Hex;
            if (hex.size() % 2 != 0)
                hex.chop(1);
            bytes = QByteArray::fromHex(hex);
        }
        QImage image = QImage::fromData(bytes, FPicture.Kind.constData());
        if (image.isNull())
            return;
        qreal width = FPicture.GoalWidth > 0 ? Pixels(FPicture.GoalWidth) : image.width();
        qreal height = FPicture.GoalHeight > 0 ? Pixels(FPicture.GoalHeight) : image.height();
        width = width * FPicture.ScaleX / 100;
        height = height * FPicture.ScaleY / 100;
        // A picture wider than the page is shrunk to it, keeping its proportions.
        const qreal available = FDocument->textWidth();
        if (available > 0 && width > available) {
            height = height * available / width;
            width = available;
        }
        width = qBound<qreal>(1, width, MaxPictureSide);
        height = qBound<qreal>(1, height, MaxPictureSide);
        const QUrl name(QStringLiteral("rtfpicture:%1").arg(++FPictureCount));
        FDocument->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(width);
        format.setHeight(height);
        PrepareInsertPosition();
        FCursor.insertImage(format);
    }

    const QByteArray FData;
    qsizetype FPos = 0;
    QTextDocument* FDocument;
    QTextCursor FCursor;
    std::vector<TGroupState> FStates;
    int FOverflowDepth = 0;
    bool FStarPending = false;
    int FUnicodeSkip = 0;
    double FPixelsPerTwip = 1.0 / 15;
    int FDefaultHalfPoints = 24;

    int FAnsiCodePage = 1252;
    int FDefaultFontNumber = 0;
    QHash<int, TFontEntry> FFonts;
    int FFontNumber = INT_MIN; // the font table entry being read
    TFontEntry FFont;
    QString FFontName;
    QList<QColor> FColors;
    QColor FColor = QColor(0, 0, 0);
    bool FColorPending = false;

    QByteArray FPendingBytes;
    int FPendingCodePage = 0;
    QString FPendingText;
    std::map<int, QStringDecoder> FDecoders;

    QTextTable* FTable = nullptr;
    QList<int> FRowCellx;
    bool FRowBorders = false;
    bool FRowDone = false;
    int FRowIndex = 0;
    int FCellIndex = 0;
    int FCursorRow = -1;
    int FCursorColumn = -1;

    TPicture FPicture;
    int FPictureCount = 0;
};

bool StartsRtf(const QByteArray& ABytes) {
    qsizetype i = 0;
    while (i < ABytes.size() && uchar(ABytes.at(i)) <= ' ')
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

} // namespace

bool ReadRtfIntoDocument(const QByteArray& ARtf, QTextDocument* ADocument,
                         const QFont& ADefaultFont) {
    ADocument->clear();
    if (!StartsRtf(ARtf))
        return false;
    ADocument->setDefaultFont(ADefaultFont);
    TRtfReader reader(ARtf.mid(ARtf.indexOf('{')), ADocument, ADefaultFont);
    reader.Read();
    return true;
}
