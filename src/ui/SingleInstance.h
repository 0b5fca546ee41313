#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One Stashwell per user and display. The first instance holds a lock file and listens on a
// local socket; a later start hands its command to it there (one line, "show" for a plain
// start) and reads back one line: "ok", or "error" and why. A lock or socket left behind by a
// killed instance does not stand in the way of the next one.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Carries out a command from a later start; returns why it failed, empty when it was done.
    using TCommandHandler = std::function<QString(const QString& ACommand)>;
    enum class TSendResult { Done, Failed, NotRunning };

    explicit TSingleInstance(QObject* AParent = nullptr);
    ~TSingleInstance() override;

    // True when this process is now the only instance and serves the others; false when
    // another instance runs (nothing has been sent to it).
    bool Claim();
    void SetCommandHandler(TCommandHandler AHandler) { FHandler = std::move(AHandler); }

    // Hands a command to the running instance and waits for its answer. NotRunning when no
    // instance runs; Failed with AError set when it refused the command or did not answer.
    TSendResult Send(const QString& ACommand, QString& AError) const;

    // The socket's path; the lock file is this with ".lock" added.
    QString Name() const { return FName; }

private:
    void ServeLine(QLocalSocket* ASocket);
    bool IsHeldByAnother() const;

    QString FName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    TCommandHandler FHandler;
};
