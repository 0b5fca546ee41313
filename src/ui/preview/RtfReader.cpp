/*
 * Parses RTF into a QTextDocument. The tokenizer yields tokens, TRtfReader routes each one by the
 * destination of the current group, and text reaches the document only when the pending decoded
 * characters are flushed. A stack of group states is pushed on "{" and popped on "}", so
 * formatting and destinations set inside a group end with it, while the font, colour, picture and
 * table readers keep their own state across groups. Text is flushed before every change of group,
 * destination or formatting, so each run is inserted with the format that was in effect when it
 * was read.
 */
#include "ui/preview/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <vector>

#include "ui/preview/RtfCodePages.h"
#include "ui/preview/RtfControlWords.h"
#include "ui/preview/RtfFontAndColorTables.h"
#include "ui/preview/RtfFormats.h"
#include "ui/preview/RtfPictures.h"
#include "ui/preview/RtfTableWriter.h"
#include "ui/preview/RtfTokenizer.h"

namespace {

using namespace RtfLimits;

// Deeper groups than this share the innermost state, so nesting costs no memory.
constexpr int MaxGroupDepth = 512;
constexpr int MaxUnicodeSkip = 1000;

enum class TDestination { Text, FontTable, ColorTable, Picture, Skip };

// What a "{" saves and the matching "}" restores.
struct TGroupState {
    TDestination Dest = TDestination::Text;
    TRtfCharState Char;
    TRtfParaState Para;
    int UnicodeSkip = 1; // "\uc": the fallback characters after each "\u"
};

// Builds the document from the tokens: keeps the group, character and paragraph state, reads
// the font and colour tables and writes text, formats, tables and pictures at the cursor.
class TRtfReader {
public:
    TRtfReader(const QByteArray& ARtf, QTextDocument* ADocument, const QFont& ADefaultFont)
        : FTokens(ARtf), FDocument(ADocument), FCursor(ADocument), FTables(ADocument, FLengths) {
        // A 10.5 pt font gives 21 half points. A font with no point size, whose pointSizeF is not
        // positive, falls back to 24, which is 12 pt.
        FDefaultHalfPoints =
            ADefaultFont.pointSizeF() > 0
                ? qBound(MinHalfPoints, qRound(ADefaultFont.pointSizeF() * 2), MaxHalfPoints)
                : 24;
        TGroupState base;
        base.Char.HalfPoints = FDefaultHalfPoints;
        // CloseGroup never pops this base state, so State() always has an entry.
        FStates.push_back(base);
    }

    void Read() {
        for (TRtfToken token = FTokens.Next(); token.Kind != TRtfToken::TKind::End;
             token = FTokens.Next())
            ReadToken(token);
        // Text after the last control word is still pending in the decoder, and the last block
        // gets the paragraph format in effect at the end.
        FlushText();
        ApplyBlockFormat();
    }

private:
    TGroupState& State() { return FStates.back(); }
    const TGroupState& State() const { return FStates.back(); }

    void ReadToken(const TRtfToken& AToken) {
        switch (AToken.Kind) {
        case TRtfToken::TKind::GroupStart:
            OpenGroup();
            return;
        case TRtfToken::TKind::GroupEnd:
            CloseGroup();
            return;
        case TRtfToken::TKind::Text:
            TextByte(AToken.Byte);
            return;
        case TRtfToken::TKind::HexByte:
            TextByte(AToken.Byte, true);
            return;
        case TRtfToken::TKind::Symbol:
            ControlSymbol(AToken.Symbol);
            return;
        case TRtfToken::TKind::Word:
            ControlWord(AToken.Word, AToken.HasParam, AToken.Param);
            return;
        case TRtfToken::TKind::Binary:
            if (State().Dest == TDestination::Picture)
                FPictures.AppendBinary(AToken.Data);
            return;
        case TRtfToken::TKind::End:
            return;
        }
    }

    // ---- groups

    void OpenGroup() {
        // Text read so far belongs to the outer group's format, so it is inserted before the new
        // group can change that format. A "\*" must be followed directly by its word, so a brace
        // clears it.
        FlushText();
        FStarPending = false;
        if (int(FStates.size()) >= MaxGroupDepth) {
            // Beyond the limit only this counter grows, and the matching closing braces use it up
            // before any real state is popped.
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
        // A picture is finished only when its outermost Picture group closes, so groups nested
        // inside "\pict" do not end it early.
        if (closed == TDestination::Picture && State().Dest != TDestination::Picture)
            FinishPicture();
        // Stores a font entry that was left without its closing ";".
        if (closed == TDestination::FontTable)
            FFonts.Commit();
    }

    void SetDestination(TDestination ADest) {
        FlushText();
        State().Dest = ADest;
        if (ADest == TDestination::Picture)
            FPictures.Start();
        if (ADest == TDestination::ColorTable)
            FColors.Start();
    }

    // ---- control words

    void ControlSymbol(char c) {
        if (State().Dest == TDestination::Skip)
            return;
        switch (c) {
        case '*':
            // Marks the next control word as a "\*" destination; ControlWord reads this flag and
            // clears it.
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
            // A backslash before a line break ends the paragraph in body text and is ignored in
            // other destinations.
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
        // An unknown "\*" destination is skipped as a whole; only the text destinations, the font
        // and colour tables and pictures get through.
        if (star && !IsTextDestination(AWord) && AWord != "fonttbl" && AWord != "colortbl" &&
            AWord != "pict") {
            SetDestination(TDestination::Skip);
            return;
        }
        if (IsSkippedDestination(AWord)) {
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
        // After setting the code page or default font, these words still fall through to the
        // destination switch below.
        if (AWord == "mac")
            FAnsiCodePage = 10000;
        else if (AWord == "pc")
            FAnsiCodePage = 437;
        else if (AWord == "pca")
            FAnsiCodePage = 850;
        else if (AWord == "deff")
            FFonts.SetDefaultFont(AParam);

        switch (State().Dest) {
        case TDestination::FontTable:
            FFonts.ReadWord(AWord, AParam);
            return;
        case TDestination::ColorTable:
            FColors.ReadWord(AWord, AParam);
            return;
        case TDestination::Picture:
            FPictures.ReadWord(AWord, AHasParam, AParam);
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
        // Pending text is inserted with the format in effect before this word changes it.
        FlushText();
        TRtfCharState& ch = State().Char;
        TRtfParaState& para = State().Para;
        // A toggle with no parameter, or with a nonzero one, turns on; "\b0" turns it off.
        const bool on = !AHasParam || AParam != 0;
        if (AWord == "par" || AWord == "sect" || AWord == "page") {
            EndParagraph();
        } else if (AWord == "line") {
            AppendChar(QChar::LineSeparator);
        } else if (AWord == "tab") {
            AppendChar(u'\t');
        } else if (AWord == "pard") {
            para = TRtfParaState();
        } else if (AWord == "plain") {
            ch = TRtfCharState();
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
            // A bare "\fs" means 24 half points; "\fs0" is raised to 2 and "\fs99999" is lowered
            // to 3276.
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
            // Tab stops beyond MaxTableColumns are dropped, which bounds the tab list.
            if (para.TabTwips.size() < MaxTableColumns)
                para.TabTwips.append(qBound(0, AParam, MaxTwips));
        } else if (AWord == "intbl") {
            para.InTable = true;
        } else if (AWord == "itap") {
            para.InTable = AParam > 0;
        } else if (AWord == "trowd") {
            FTables.StartRowDescription();
        } else if (AWord == "cellx") {
            FTables.AddCellEdge(AParam);
        } else if (IsBorderStyle(AWord)) {
            FTables.SetBorders();
        } else if (AWord == "cell") {
            EndCell();
        } else if (AWord == "row") {
            FTables.EndRow();
        } else if (AWord == "nestcell") {
            AppendChar(u'\t');
        } else if (AWord == "nestrow") {
            EndParagraph();
        } else if (const QChar special = SpecialCharacter(AWord); !special.isNull()) {
            AppendChar(special);
        }
    }

    // ---- text

    void TextByte(uchar AByte, bool AEscaped = false) {
        switch (State().Dest) {
        case TDestination::Text:
            // A literal tab byte becomes a tab, but an escaped "\'09" goes through the code page
            // like any other byte.
            if (AByte == '\t' && !AEscaped) {
                AppendChar(u'\t');
                return;
            }
            // Bytes are decoded with the code page of the font in effect; the flush before each
            // "\f" keeps one code page per run.
            FText.AppendByte(AByte, CurrentCodePage());
            return;
        case TDestination::FontTable:
            FFonts.ReadByte(AByte);
            return;
        case TDestination::ColorTable:
            FColors.ReadByte(AByte);
            return;
        case TDestination::Picture:
            // Escaped bytes inside a picture are not hex digits of its data, so they are dropped.
            if (!AEscaped)
                FPictures.AppendHex(AByte);
            return;
        case TDestination::Skip:
            return;
        }
    }

    void AppendChar(QChar AChar) {
        if (State().Dest == TDestination::Text)
            FText.AppendChar(AChar);
    }

    void AppendUnicode(int AValue) {
        int code = AValue < 0 ? AValue + 65536 : AValue;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        if (State().Dest == TDestination::FontTable)
            FFonts.ReadChar(QChar(char16_t(code)));
        else
            AppendChar(QChar(char16_t(code)));
        FTokens.SkipFallback(State().UnicodeSkip);
    }

    int CurrentCodePage() const {
        // A font's "\cpg" takes precedence over its charset. A charset with no known code page, or
        // a font missing from the table, falls back to the document's ANSI code page, which is
        // 1252 unless set.
        if (const TRtfFont* font = FFonts.Find(State().Char.Font)) {
            if (font->CodePage > 0)
                return font->CodePage;
            if (const int codePage = CodePageOfCharset(font->Charset); codePage != 0)
                return codePage;
        }
        return FAnsiCodePage;
    }

    void FlushText() {
        const QString text = FText.TakeText();
        if (text.isEmpty())
            return;
        // Hidden text is still taken from the decoder and then dropped, so it never joins the next
        // visible run.
        if (State().Dest == TDestination::Text && !State().Char.Hidden) {
            PrepareInsertPosition();
            FCursor.insertText(text, CharFormat());
            // The block format is set after each insertion, so the block holding the text carries
            // the paragraph's current indents and tabs.
            ApplyBlockFormat();
        }
    }

    QTextCharFormat CharFormat() const {
        const TRtfCharState& ch = State().Char;
        const TRtfFont* font = FFonts.Find(ch.Font);
        // Symbol fonts' bullets were mapped to Unicode; the default family draws them.
        const QString family = font && font->Charset != RtfSymbolCharset ? font->Family : QString();
        return RtfCharFormat(ch, family, FColors.At(ch.Color), FColors.At(ch.Background));
    }

    void ApplyBlockFormat() {
        if (State().Dest == TDestination::Text)
            FCursor.setBlockFormat(RtfBlockFormat(State().Para, FLengths));
    }

    void EndParagraph() {
        FlushText();
        // The insert position is settled before the break, so a paragraph marked as in a table
        // breaks inside the current cell.
        PrepareInsertPosition();
        ApplyBlockFormat();
        FCursor.insertBlock();
    }

    // ---- tables and pictures

    void PrepareInsertPosition() {
        // Paragraphs in a table go into the current cell; the first paragraph without "\intbl"
        // after a table closes that table.
        if (State().Para.InTable)
            FTables.EnterCell(FCursor);
        else if (FTables.IsOpen())
            FTables.Close(FCursor);
    }

    void EndCell() {
        FlushText();
        // A "\cell" may follow an empty cell, so the cell is entered even when no text came before
        // it, and only then does the writer move on.
        FTables.EnterCell(FCursor);
        ApplyBlockFormat();
        FTables.NextCell();
    }

    void FinishPicture() {
        // A picture that is not drawn inserts nothing and leaves the table position unchanged.
        if (const auto format = FPictures.Finish(FDocument, FLengths)) {
            PrepareInsertPosition();
            FCursor.insertImage(*format);
        }
    }

    TRtfTokenizer FTokens;
    QTextDocument* FDocument;
    QTextCursor FCursor;
    const TRtfLengths FLengths;
    std::vector<TGroupState> FStates;
    int FOverflowDepth = 0; // groups opened beyond MaxGroupDepth
    bool FStarPending = false;
    int FDefaultHalfPoints = 24;
    int FAnsiCodePage = 1252;

    TRtfFontTable FFonts;
    TRtfColorTable FColors;
    TRtfTextDecoder FText;
    TRtfTableWriter FTables;
    TRtfPictureReader FPictures;
};

bool StartsRtf(const QByteArray& ABytes) {
    qsizetype i = 0;
    // Bytes at or below space, which covers whitespace and control bytes, may come before "{\rtf".
    while (i < ABytes.size() && uchar(ABytes.at(i)) <= ' ')
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

} // namespace

bool ReadRtfIntoDocument(const QByteArray& ARtf, QTextDocument* ADocument,
                         const QFont& ADefaultFont) {
    ADocument->clear();
    // The document is cleared first, so a failed check leaves it empty.
    if (!StartsRtf(ARtf))
        return false;
    ADocument->setDefaultFont(ADefaultFont);
    // The reader starts at the first "{", which StartsRtf has shown is preceded only by bytes at
    // or below space.
    TRtfReader reader(ARtf.mid(ARtf.indexOf('{')), ADocument, ADefaultFont);
    reader.Read();
    return true;
}
