#pragma once

#include <QByteArray>
#include <QString>

// Starting with the desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<application id>.desktop, that starts the program minimised.

// Where the entry lives.
QString AutostartFilePath();
// One argument of a desktop entry's Exec key: quoted when it holds a reserved character, with
// the escapes the desktop entry format asks for ("%" doubled, "\" doubled by the string type).
QString DesktopExecArgument(const QString& AArgument);
// The entry's text for a program at AProgram (a path, or a name found on PATH).
QByteArray AutostartEntry(const QString& AProgram);
// How the entry names the running program: "stashwell" when that name on PATH is this very
// program, so the entry survives a reinstall to the same prefix; its full path otherwise.
QString AutostartProgram();

// Writes the entry (atomically: a reader sees the old file or the new one, never a part) or
// removes it. False with AError set when the folder or the file cannot be written or removed.
bool WriteAutostartEntry(const QString& AProgram, QString& AError);
bool RemoveAutostartEntry(QString& AError);
// Puts the option "Start Stashwell when I log in" in force: the entry for this program is
// written when AOn, removed otherwise.
bool ApplyStartWithSession(bool AOn, QString& AError);
