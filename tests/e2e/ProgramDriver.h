#pragma once

// Runs the real program with fresh data, configuration and runtime folders on the current X
// display, and drives it from outside with xdotool and xclip as a user's other programs would.
#include "store/uData.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

inline QString RunTool(const QString& AProgram, const QStringList& AArguments,
                       const QByteArray& AInput = {}) {
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(5000))
        return {};
    if (!AInput.isEmpty())
        process.write(AInput);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Polls until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& ACondition, int ATimeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!ACondition()) {
        if (timer.elapsed() > ATimeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

class TProgramDriver {
public:
    TProgramDriver() {
        for (const char* sub : {"data", "config", "run"})
            QDir(FHome.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(FHome.path() + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                                         QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner);
    }
    ~TProgramDriver() {
        for (auto& owner : FClipboardOwners)
            owner->kill(), owner->waitForFinished(2000);
        for (auto& process : FPrograms)
            if (process->state() != QProcess::NotRunning)
                process->kill(), process->waitForFinished(5000);
    }

    QString DataFolder() const { return FHome.path() + QStringLiteral("/data/Stashwell"); }
    QString ConfigFolder() const { return FHome.path() + QStringLiteral("/config"); }
    QString RuntimeFolder() const { return FHome.path() + QStringLiteral("/run"); }
    QString DatabasePath() const { return DataFolder() + QStringLiteral("/Default Category.db"); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // The version check goes to a closed local port, never to the real server.
        env.insert(QStringLiteral("STASHWELL_UPDATE_SERVER"),
                   QStringLiteral("https://127.0.0.1:9"));
        for (const QString& name : FExtraEnvironment.keys())
            env.insert(name, FExtraEnvironment.value(name));
        return env;
    }

    // A variable the next starts get on top of the ones above (e.g. TMPDIR).
    void SetEnvironment(const QString& AName, const QString& AValue) {
        FExtraEnvironment.insert(AName, AValue);
    }

    // Starts the program; returns its process.
    QProcess* Start(const QStringList& AArguments = {}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(STASHWELL_BINARY), AArguments);
        process->waitForStarted(10000);
        FPrograms.push_back(std::move(process));
        return FPrograms.back().get();
    }

    // Runs the program once more with arguments (a command for the running one, say) and waits
    // for it to end; its exit status, and its standard error in AError.
    int Run(const QStringList& AArguments, QString* AError = nullptr) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(STASHWELL_BINARY), AArguments);
        if (!process.waitForFinished(20000))
            return -1;
        if (AError)
            *AError = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The program's main window, once it is mapped; empty when it did not appear.
    QString WaitForMainWindow() {
        QString window;
        WaitUntil(
            [&] {
                window = RunTool(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), QStringLiteral("^Stashwell 2\\.3$")})
                             .section(u'\n', 0, 0);
                return !window.isEmpty();
            },
            20000);
        return window;
    }

    // Closes the window the way a user does (the window manager's close request).
    static void CloseWindow(const QString& AWindow) {
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), AWindow,
                 QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                 QStringLiteral("alt+F4")});
    }

    // Another program copies: xclip keeps owning the clipboard until the next copy.
    void CopyWithXclip(const QString& ATarget, const QByteArray& AData) {
        auto owner = std::make_unique<QProcess>();
        owner->start(QStringLiteral("xclip"),
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                      QStringLiteral("-t"), ATarget, QStringLiteral("-i")});
        owner->waitForStarted(5000);
        owner->write(AData);
        owner->closeWriteChannel();
        FClipboardOwners.push_back(std::move(owner));
    }

    static QString ReadClipboard(const QString& ATarget = QStringLiteral("UTF8_STRING")) {
        return RunTool(QStringLiteral("xclip"),
                       {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), ATarget, QStringLiteral("-o")});
    }

    // (kind, text) of every stored clip, oldest first.
    QList<QPair<int, QString>> StoredClips() const {
        QList<QPair<int, QString>> clips;
        if (!QFile::exists(DatabasePath()))
            return clips;
        try {
            TSqliteConnection db;
            db.Open(DatabasePath());
            TSqliteStatement stmt(db, QStringLiteral("SELECT kind, text FROM items ORDER BY id"));
            while (stmt.Step())
                clips.append({int(stmt.Int(0)), stmt.Text(1)});
        } catch (const TStoreError&) {
        }
        return clips;
    }

private:
    QTemporaryDir FHome;
    QProcessEnvironment FExtraEnvironment;
    std::vector<std::unique_ptr<QProcess>> FPrograms;
    std::vector<std::unique_ptr<QProcess>> FClipboardOwners;
};
