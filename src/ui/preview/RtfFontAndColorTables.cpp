/*
 * Builds the font and colour tables as the reader feeds in words and bytes, with ";" closing each
 * entry. Finished fonts are keyed by their "\f" number. Colours are appended in order, so a
 * colour's position in the list is its RTF colour index.
 */
#include "ui/preview/RtfFontAndColorTables.h"

void TRtfFontTable::ReadWord(const QByteArray& AWord, int AParam) {
    if (AWord == "f") {
        // A new "\f" that arrives without a ";" before it still stores the previous entry.
        Commit();
        FNumber = AParam;
        FFont = TRtfFont();
    } else if (AWord == "fcharset") {
        FFont.Charset = AParam;
    } else if (AWord == "cpg") {
        FFont.CodePage = AParam;
    }
}

void TRtfFontTable::ReadByte(uchar AByte) {
    if (AByte == ';')
        Commit();
    else if (FNumber != INT_MIN)
        FName.append(QChar(AByte));
}

void TRtfFontTable::Commit() {
    if (FNumber == INT_MIN)
        return;
    FFont.Family = FName.trimmed();
    FFonts.insert(FNumber, FFont);
    FNumber = INT_MIN;
    FName.clear();
    FFont = TRtfFont();
}

const TRtfFont* TRtfFontTable::Find(int ANumber) const {
    const int number = ANumber == -1 ? FDefaultFont : ANumber;
    const auto it = FFonts.constFind(number);
    return it == FFonts.constEnd() ? nullptr : &*it;
}

void TRtfColorTable::ReadWord(const QByteArray& AWord, int AParam) {
    const int component = qBound(0, AParam, 255);
    if (AWord == "red")
        FColor.setRed(component);
    else if (AWord == "green")
        FColor.setGreen(component);
    else if (AWord == "blue")
        FColor.setBlue(component);
    else
        return;
    FPending = true;
}

void TRtfColorTable::ReadByte(uchar AByte) {
    if (AByte != ';')
        return;
    // An entry with no component, such as the leading ";" of most tables, stays an invalid colour,
    // which keeps index 0 as the automatic colour.
    FColors.append(FPending ? FColor : QColor());
    FColor = QColor(0, 0, 0);
    FPending = false;
}

QColor TRtfColorTable::At(int AIndex) const {
    if (AIndex <= 0 || AIndex >= FColors.size())
        return QColor();
    return FColors.at(AIndex);
}
