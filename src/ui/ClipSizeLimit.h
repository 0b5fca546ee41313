#pragma once

#include <QHash>
#include <QString>

class TClipboard;

// How large one format of a clip may be, as settings.ini says, put in force on the clipboard;
// and the clips recorded in this run with a format left out for its size, with the note their
// preview shows.
class TClipSizeLimit {
public:
    // Reads the limit from settings.ini and puts it in force on the clipboard.
    void Apply(TClipboard& AClipboard, const QString& ASettingsPath);

    void NoteSkippedPart(const QString& ACategoryPath, qint64 AId);
    // The note for a clip's information line; empty when nothing of it was left out.
    QString Note(const QString& ACategoryPath, qint64 AId) const;

private:
    int FMegabytes = 0;
    QHash<QString, int> FSkipped; // category file and id -> the limit in force then
};
