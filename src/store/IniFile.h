#pragma once

#include <QString>
#include <QStringList>

// settings.ini access. Reading: a missing or non-numeric value yields the caller's default, a
// Boolean is on for any non-zero integer. Writing changes one key and leaves every other line
// of the file (other sections and keys, their order, comments) as it was. Section and key
// names compare without regard to letter case.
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
    // The file's lines; ALineBreak and AByteOrderMark receive how the file writes them, so that
    // a write keeps a file from Windows as it was.
    QStringList ReadLines(QString* ALineBreak = nullptr, bool* AByteOrderMark = nullptr) const;
    // Line index of the key's line within the section, or -1; ASectionEnd receives the index
    // after the section's last key (-1 when the section is missing).
    static int FindKey(const QStringList& ALines, const QString& ASection, const QString& AKey,
                       int& ASectionEnd);

    QString FPath;
};
