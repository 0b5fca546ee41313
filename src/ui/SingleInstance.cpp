#include "ui/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// One name per user and display, in the user's runtime folder.
QString InstanceName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString display = qEnvironmentVariable("DISPLAY");
    display.replace(u'/', u'_');
    return folder + QStringLiteral("/stashwell-%1-%2").arg(getuid()).arg(display);
}

bool AskRunningInstance(const QString& AName) {
    QLocalSocket socket;
    socket.connectToServer(AName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

} // namespace

TSingleInstance::TSingleInstance(QObject* AParent) : QObject(AParent), FName(InstanceName()) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Claim() {
    // The lock file settles two starts at the same moment; the socket carries the request.
    FLock = std::make_unique<QLockFile>(FName + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(200)) {
        AskRunningInstance(FName);
        return false;
    }
    QLocalServer::removeServer(FName);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (FServer->listen(FName)) {
        connect(FServer, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = FServer->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                Q_EMIT ActivationRequested();
            }
        });
    }
    return true;
}
