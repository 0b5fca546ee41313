/*
 * Builds and manages the XDG autostart entry that starts the program with the session.
 * AutostartProgram decides how the entry names the program, DesktopExecArgument quotes and escapes
 * that name for the Exec key, and AutostartEntry puts the whole file text together.
 * WriteAutostartEntry stores it through QSaveFile, RemoveAutostartEntry deletes it, and
 * ApplyStartWithSession picks between the two by the option.
 */
#include "ui/Autostart.h"

#include "app/InstallPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoreApplication>

namespace {

// Characters that make an Exec argument need quotes, and those escaped inside the quotes.
const QString ReservedInExec = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString EscapedInQuotes = QStringLiteral("\"`$\\");

} // namespace

QString AutostartFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + ApplicationId() + QStringLiteral(".desktop");
}

// The '%' is doubled first, so the escape step cannot mistake it for a field code. A path with a
// space or a backslash gets quoted. Example: a\b has a reserved backslash, so it becomes "a\\b"
// inside quotes, and the final key-file step doubles each backslash again, giving four.
QString DesktopExecArgument(const QString& AArgument) {
    QString Argument = AArgument;
    Argument.replace(u'%', QStringLiteral("%%"));
    // An empty argument is quoted as "" so that the Exec line still holds an argument.
    bool NeedsQuotes = Argument.isEmpty();
    for (QChar Ch : Argument)
        NeedsQuotes = NeedsQuotes || ReservedInExec.contains(Ch);
    if (NeedsQuotes) {
        QString Quoted = QStringLiteral("\"");
        for (QChar Ch : Argument) {
            if (EscapedInQuotes.contains(Ch))
                Quoted += u'\\';
            Quoted += Ch;
        }
        Argument = Quoted + u'"';
    }
    // The value is a string of the key file: its own escape for the backslash comes last.
    Argument.replace(u'\\', QStringLiteral("\\\\"));
    return Argument;
}

QByteArray AutostartEntry(const QString& AProgram) {
    const QString Text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Stashwell\n"
                                        "Comment=Clipboard history manager\n"
                                        "Exec=%1 --minimized\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(DesktopExecArgument(AProgram), ApplicationId());
    return Text.toUtf8();
}

QString AutostartProgram() {
    // Canonical paths resolve symlinks, so a link on PATH that points to this binary still counts
    // as the same program.
    const QString Self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString Name = QStringLiteral("stashwell");
    const QString OnPath = QStandardPaths::findExecutable(Name);
    // The bare name is used only when PATH finds this very file; any other program of that name
    // leaves the full path in the entry.
    if (!OnPath.isEmpty() && QFileInfo(OnPath).canonicalFilePath() == Self)
        return Name;
    return Self;
}

bool WriteAutostartEntry(const QString& AProgram, QString& AError) {
    const QString Path = AutostartFilePath();
    const QString Folder = QFileInfo(Path).absolutePath();
    if (!QDir().mkpath(Folder)) {
        AError = QStringLiteral("%1: the folder cannot be created").arg(Folder);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so if any of the
    // three steps fails, the old entry stays.
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(AutostartEntry(AProgram)) < 0 ||
        !File.commit()) {
        AError = QStringLiteral("%1: %2").arg(Path, File.errorString());
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(QString& AError) {
    QFile File(AutostartFilePath());
    // A missing entry counts as removed, so turning the option off when it is already off
    // succeeds.
    if (!File.exists() || File.remove())
        return true;
    AError = QStringLiteral("%1: %2").arg(File.fileName(), File.errorString());
    return false;
}

bool ApplyStartWithSession(bool AOn, QString& AError) {
    return AOn ? WriteAutostartEntry(AutostartProgram(), AError) : RemoveAutostartEntry(AError);
}
