#pragma once

#include <QString>
#include <QStringList>

// Where the installed program's pieces are. The layout is the usual prefix one (bin/stashwell,
// share/stashwell/ for the data files), found from the program's own folder, so an installed
// or unpacked tree works wherever its prefix is.

// The application id, in reverse-domain form: the desktop entry's, the icon's and the
// AppStream file's name.
QString ApplicationId();
// The places a data file (transl.dt, say) is looked for, in order: beside the program, then the
// data folder of the prefix the program is installed in.
QStringList DataFileLocations(const QString& AProgramFolder, const QString& AName);
// The first of those places that holds the file for the running program; empty when none.
QString FindDataFile(const QString& AName);

// The helper program AName (stashwell-preview, stashwell-fetch): the one beside the program,
// else the installed one (libexec/stashwell of the prefix), else the one of the build, which
// tests and benchmarks built elsewhere start.
QString HelperProgramPath(const QString& AName);
