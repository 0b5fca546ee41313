#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads the new version's package from the update server into a folder of its own in the
// temporary folder (readable by this user only, so nobody else can swap the file before it is
// opened), under the server's file name. The transfer runs while a local event loop keeps the
// windows responsive; Progress reports it, Cancel stops it at once.
class TUpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit TUpdateDownload(QObject* AParent = nullptr);
    ~TUpdateDownload() override;

    // Runs the download to its end. True with FilePath() set when the whole file arrived;
    // false with Error() set otherwise (a partly written file stays where it is).
    bool Run(const QUrl& AUrl);
    void Cancel();

    QString FilePath() const { return FFilePath; }
    QString Error() const { return FError; }

Q_SIGNALS:
    // Bytes received so far, and the length the server announced (0 when unknown or chunked).
    void Progress(qint64 AReceived, qint64 ALength);

private:
    void ReplyDataArrived();
    static QString ServerFileName(const QUrl& AUrl);

    QNetworkAccessManager* FManager;
    QNetworkReply* FReply = nullptr;
    QFile* FFile = nullptr;
    bool FCancelled = false;
    bool FWriteFailed = false;
    QString FFilePath;
    QString FError;
};
