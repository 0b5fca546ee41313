#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

// How the X11 targets of a clipboard content stand for the program's clipboard formats.

// The targets a format is read from, in order of preference.
extern const QByteArrayList UnicodeTextTargets; // UTF8_STRING, text/plain;charset=utf-8, ...
extern const QByteArray LatinTextTarget;        // STRING
extern const QByteArray HtmlTarget;
extern const QByteArrayList RtfTargets;
extern const QByteArray UriListTarget;
extern const QByteArray GnomeFilesTarget;
extern const QByteArray PngTarget;
extern const QByteArrayList BmpTargets;
extern const QByteArray PasswordHintTarget;

// The local paths of a text/uri-list value; other URIs and comment lines are skipped.
QStringList PathsOfUriList(const QByteArray& AUriList);
// The local paths of an x-special/gnome-copied-files value ("copy" or "cut", then URIs).
QStringList PathsOfGnomeCopiedFiles(const QByteArray& AValue);
// The values written for a file list; neither ends with a line break.
QByteArray UriListOfPaths(const QStringList& APaths);
QByteArray GnomeCopiedFilesOfPaths(const QStringList& APaths);
