#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The vendor's update server: every address the version check, the download and the About box
// use. The environment variable STASHWELL_UPDATE_SERVER replaces the server's base address (for
// tests, e.g. "https://127.0.0.1:8443"); the paths stay the same.
struct TUpdateServer {
    QUrl Base;

    QUrl VersionPage() const;
    QUrl ChangeLogPage() const;
    QUrl Package() const;
    QUrl HomePage() const;
};

TUpdateServer UpdateServer();

// Limits of the start-up check: it gives up when both pages have not arrived within
// CheckTimeLimitMs in all, connecting included.
constexpr int CheckTimeLimitMs = 2000;
// A transfer (the download above all) gives up when no data has arrived for this long.
constexpr int StallLimitMs = 30000;
constexpr int MaxRedirects = 10;

// Whether the version check runs at start-up: the key "CheckForUpdates" in the section
// "settings" of settings.ini, on unless it reads 0. A build configured without the check
// never runs it.
bool UpdateCheckEnabled();

// Opens a file or address with the desktop's default handler (the downloaded package, the web
// site). Tests put a recorder in its place; an empty function restores the desktop's handler.
using TUrlOpener = std::function<bool(const QUrl&)>;
bool OpenWithDesktop(const QUrl& AUrl);
void SetUrlOpener(TUrlOpener AOpener);
