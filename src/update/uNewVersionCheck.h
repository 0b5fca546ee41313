#pragma once

#include <QByteArray>
#include <QString>

// The program's version as the check compares it: the shown version times ten.
constexpr int ProgramVersionNumber = 23;

// What the check found, for the new-version dialog.
struct TNewVersionState {
    QString NewVersionMessage;
    // The server's minimum version is above ours, or the user started the download: closing
    // the dialog ends the program.
    bool ForceUpdate = false;
    bool DownloadCancelled = false;
};
TNewVersionState& NewVersionState();

// Fetches the version page and the change log from the update server (HTTPS only, within
// CheckTimeLimitMs in all, through the helper program stashwell-fetch) and decides. True when the
// dialog is to be shown, with the message and ForceUpdate set. Every failure is silent and gives
// false.
bool CheckForNewVersion();

// The decision on the two pages' contents: true with the message and ForceUpdate set when the
// minimum version is above ours or a newer one exists; false (state untouched) otherwise, and
// when the version page's first line is not two whole numbers around a slash.
bool EvaluateVersionPages(const QByteArray& AVersionPage, const QByteArray& AChangeLog,
                          TNewVersionState& AState);

// A version number as shown: a point before its last digit ("24" is "2.4", "105" is "10.5").
QString VersionDisplayText(const QString& ANumber);
