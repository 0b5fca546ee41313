/*
 * Derives every update address from one base URL: the default server, or STASHWELL_UPDATE_SERVER
 * when it is set. URL opening goes through a replaceable opener.
 */
#include "update/UpdateServer.h"

#include "store/DataFolder.h"
#include "store/IniFile.h"

#include <QDesktopServices>

namespace {

const char* const DefaultServer = "https://www.stashwell.org";

QUrl Resolve(const QUrl& ABase, const QString& APath) {
    QUrl url = ABase;
    QString path = url.path();
    // Trailing slashes are stripped so the join has one slash: base path /mirror/ plus
    // /download/stashwell.deb gives /mirror/download/stashwell.deb.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + APath);
    return url;
}

TUrlOpener& Opener() {
    // Function-local static: one opener shared by every call and replaced by SetUrlOpener.
    static TUrlOpener opener;
    return opener;
}

} // namespace

QUrl TUpdateServer::VersionPage() const {
    return Resolve(Base, QStringLiteral("/download/version/stashwell-version.html"));
}

QUrl TUpdateServer::ChangeLogPage() const {
    return Resolve(Base, QStringLiteral("/download/version/stashwell-changes.html"));
}

QUrl TUpdateServer::Package() const {
    return Resolve(Base, QStringLiteral("/download/stashwell.deb"));
}

QUrl TUpdateServer::HomePage() const {
    return Resolve(Base, QStringLiteral("/"));
}

TUpdateServer UpdateServer() {
    const QString overridden = qEnvironmentVariable("STASHWELL_UPDATE_SERVER");
    return {QUrl(overridden.isEmpty() ? QString::fromLatin1(DefaultServer) : overridden)};
}

bool UpdateCheckEnabled() {
#ifdef STASHWELL_NO_UPDATE_CHECK
    return false;
#else
    // Reads CheckForUpdates in the settings section, true when the key is absent.
    return TIniFile(SettingsFilePath())
        .ReadBool(QStringLiteral("settings"), QStringLiteral("CheckForUpdates"), true);
#endif
}

bool OpenWithDesktop(const QUrl& AUrl) {
    // When no opener is set, the desktop service opens the address.
    if (Opener())
        return Opener()(AUrl);
    return QDesktopServices::openUrl(AUrl);
}

void SetUrlOpener(TUrlOpener AOpener) {
    Opener() = std::move(AOpener);
}
