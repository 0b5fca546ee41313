#pragma once

#include <QChar>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <climits>

struct TRtfFont {
    QString Family;
    int Charset = 1;
    int CodePage = 0; // "\cpg"; 0 when the charset decides
};

// The fonts of "\fonttbl": each entry is "\fN", "\fcharsetN", "\cpgN" and the family name
// ended by ";".
class TRtfFontTable {
public:
    void ReadWord(const QByteArray& AWord, int AParam);
    // A byte of the name; ";" ends the entry.
    void ReadByte(uchar AByte);
    // A "\u" character of the name.
    void ReadChar(QChar AChar) { FName.append(AChar); }
    // Stores the entry being read, if any; the table's group has ended.
    void Commit();

    // "\deffN": the font of text that names none.
    void SetDefaultFont(int ANumber) { FDefaultFont = ANumber; }
    // The font numbered ANumber, -1 for the default font; null for fonts not in the table.
    const TRtfFont* Find(int ANumber) const;

private:
    QHash<int, TRtfFont> FFonts;
    int FDefaultFont = 0;
    int FNumber = INT_MIN; // the entry being read; INT_MIN before its "\f"
    TRtfFont FFont;
    QString FName;
};

// The colours of "\colortbl": each entry is "\redN\greenN\blueN" ended by ";"; an entry
// without them is the automatic colour.
class TRtfColorTable {
public:
    // The table's group starts.
    void Start() { FPending = false; }
    void ReadWord(const QByteArray& AWord, int AParam);
    // A byte of the table; ";" ends the entry.
    void ReadByte(uchar AByte);

    // Invalid for index 0 (automatic), the automatic entries and indexes not in the table.
    QColor At(int AIndex) const;

private:
    QList<QColor> FColors;
    QColor FColor = QColor(0, 0, 0);
    bool FPending = false; // FColor has a component of the entry being read
};
