#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// settings.ini access. Reading: a missing or non-numeric value yields the caller's default, a
// Boolean is on for any non-zero integer. Writing changes one key and leaves every other line
// of the file byte for byte as it was (other sections and keys, their order, comments, text
// in another encoding, CR LF or LF line ends, a byte-order mark). Section and key names
// compare without regard to letter case. Text is UTF-8; a value that is not valid UTF-8 is
// read as Latin-1.
class TIniFile {
public:
    explicit TIniFile(const QString& APath);

    bool Exists() const;
    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const;
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const;
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const;

    // Each write stores the file at once; a failure to store is returned as false.
    bool WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    bool WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    bool WriteBool(const QString& ASection, const QString& AKey, bool AValue);

private:
    // One line of the file: its bytes without the line end, and the line end as it stands
    // ("\n", "\r\n", or empty for a last line without one).
    struct TLine {
        QByteArray Text;
        QByteArray End;
    };
    // The file split into lines; AByteOrderMark receives the UTF-8 byte-order mark that
    // precedes the first line, if any.
    static std::vector<TLine> SplitLines(const QByteArray& AContent, QByteArray& AByteOrderMark);
    // Line index of the key's line within the section, or -1; ASectionEnd receives the index
    // after the section's last key (-1 when the section is missing).
    static int FindKey(const std::vector<TLine>& ALines, const QString& ASection,
                       const QString& AKey, int& ASectionEnd);

    QByteArray ReadContent() const;

    QString FPath;
};
