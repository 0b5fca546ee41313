#include "ui/SingleInstance.h"

#include "i18n/translation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr int MaxLineBytes = 1024;    // a command line is a few bytes
constexpr int AnswerTimeoutMs = 5000; // for the running instance to answer
constexpr int ClientIdleTimeoutMs = 10000;

// One name per user and display, in the user's runtime folder.
QString InstanceName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString display = qEnvironmentVariable("DISPLAY");
    // ":0" and ":0.0" name one display: the screen number after the display number is left out.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    display.replace(u'/', u'_');
    return folder + QStringLiteral("/stashwell-%1-%2").arg(getuid()).arg(display);
}

QString NoAnswer() {
    return Translate("The running Stashwell does not answer.");
}

} // namespace

TSingleInstance::TSingleInstance(QObject* AParent) : QObject(AParent), FName(InstanceName()) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Claim() {
    // The lock file settles two starts at the same moment; the socket carries the commands.
    // A lock whose process has gone (killed, say) counts as free.
    FLock = std::make_unique<QLockFile>(FName + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(200)) {
        FLock.reset();
        return false;
    }
    QLocalServer::removeServer(FName); // a socket file left by a killed instance
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (FServer->listen(FName)) {
        connect(FServer, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = FServer->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { ServeLine(socket); });
                QTimer::singleShot(ClientIdleTimeoutMs, socket, &QLocalSocket::abort);
            }
        });
    }
    return true;
}

void TSingleInstance::ServeLine(QLocalSocket* ASocket) {
    if (!ASocket->canReadLine()) {
        if (ASocket->bytesAvailable() > MaxLineBytes)
            ASocket->abort(); // not a command
        return;
    }
    const QString command = QString::fromUtf8(ASocket->readLine(MaxLineBytes)).trimmed();
    const QString error = FHandler ? FHandler(command) : NoAnswer();
    ASocket->write(error.isEmpty() ? QByteArray("ok\n")
                                   : "error " + error.simplified().toUtf8() + '\n');
    ASocket->flush();
    ASocket->disconnectFromServer();
}

bool TSingleInstance::IsHeldByAnother() const {
    QLockFile probe(FName + QStringLiteral(".lock"));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

TSingleInstance::TSendResult TSingleInstance::Send(const QString& ACommand, QString& AError) const {
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    // An instance that is starting holds the lock before it listens: wait for it a while.
    for (;;) {
        socket.connectToServer(FName);
        if (socket.waitForConnected(1000))
            break;
        if (!IsHeldByAnother())
            return TSendResult::NotRunning;
        if (timer.elapsed() > AnswerTimeoutMs) {
            AError = NoAnswer();
            return TSendResult::Failed;
        }
        QThread::msleep(100);
    }
    socket.write(ACommand.toUtf8() + '\n');
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n') && timer.elapsed() < 2 * AnswerTimeoutMs &&
           socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForReadyRead(200);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    const QString line = QString::fromUtf8(answer).section(u'\n', 0, 0).trimmed();
    if (line == QStringLiteral("ok"))
        return TSendResult::Done;
    AError = line.startsWith(QStringLiteral("error ")) ? line.mid(6) : NoAnswer();
    return TSendResult::Failed;
}
