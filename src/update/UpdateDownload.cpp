/*
 * Streams one package into a fresh temporary folder. Run opens the file, starts a GET that follows
 * no redirections and spins a local event loop, while ReplyDataArrived writes each chunk as it
 * arrives. FReply and FFile are set only during Run; Cancel, the destructor and a failed write
 * abort through FReply. The outcome is then chosen in this order: cancelled, write failure, the
 * reply's own failure.
 */
#include "update/UpdateDownload.h"

#include "i18n/translation.h"
#include "update/SecureRequest.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

TUpdateDownload::TUpdateDownload(QObject* AParent)
    : QObject(AParent), FManager(new QNetworkAccessManager(this)) {}

TUpdateDownload::~TUpdateDownload() {
    if (FReply)
        FReply->abort();
}

QString TUpdateDownload::ServerFileName(const QUrl& AUrl) {
    // Last path segment: /download/stashwell.deb gives stashwell.deb. An empty or dot name falls
    // back, so the file stays inside the folder.
    const QString name = QFileInfo(AUrl.path()).fileName();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("stashwell-update");
    return name;
}

void TUpdateDownload::Cancel() {
    FCancelled = true;
    if (FReply)
        FReply->abort();
}

void TUpdateDownload::ReplyDataArrived() {
    const QByteArray data = FReply->readAll();
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bodies of non-2xx answers are read and dropped, so they never reach the package file.
    if (status < 200 || status > 299)
        return; // an error page is not the package
    if (FFile->write(data) != data.size()) {
        FWriteFailed = true;
        FReply->abort();
    }
}

bool TUpdateDownload::Run(const QUrl& AUrl) {
    // Every field is reset so the same object can run again.
    FCancelled = false;
    FWriteFailed = false;
    FError.clear();
    FFilePath.clear();

    if (!IsHttps(AUrl)) { // refused before anything is made in the temporary folder
        FError = NotSecureText();
        return false;
    }
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("stashwell-update-XXXXXX")));
    if (!folder.isValid()) {
        FError = folder.errorString();
        return false;
    }
    folder.setAutoRemove(false); // the package's installer opens the file after we are gone
    const QString path = folder.filePath(ServerFileName(AUrl));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = file.errorString();
        return false;
    }

    FReply = StartSecureGet(*FManager, AUrl, false);
    if (!FReply) {
        FError = NotSecureText();
        return false;
    }
    // Holds at most 256 KiB in the reply; the rest waits until readyRead drains it.
    FReply->setReadBufferSize(256 * 1024);
    FFile = &file;
    connect(FReply, &QNetworkReply::readyRead, this, &TUpdateDownload::ReplyDataArrived);
    connect(FReply, &QNetworkReply::downloadProgress, this,
            [this](qint64 AReceived, qint64 ATotal) {
                const bool chunked =
                    FReply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
                // A chunked transfer or an unknown total (-1) is reported as length 0.
                Q_EMIT Progress(AReceived, chunked || ATotal < 0 ? 0 : ATotal);
            });
    QEventLoop loop;
    connect(FReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A Cancel before this point skips the loop.
    if (!FReply->isFinished() && !FCancelled)
        loop.exec();
    if (!FReply->isFinished())
        FReply->abort();
    // Writes what arrived after the last readyRead; an aborted reply carries an error and is not
    // drained.
    if (FReply->error() == QNetworkReply::NoError)
        ReplyDataArrived();
    file.close();

    if (FCancelled)
        FError = Translate("Download is cancelled. Please download manually.");
    else if (FWriteFailed)
        FError = file.errorString();
    else
        FError = ReplyFailure(FReply);
    FReply->deleteLater();
    // Cleared so a later Cancel or the destructor never touches the deleted reply.
    FReply = nullptr;
    FFile = nullptr;
    if (!FError.isEmpty())
        return false;
    if (!QFile::exists(path)) {
        FError = Translate("Cannot find downloaded file.");
        return false;
    }
    FFilePath = path;
    return true;
}
