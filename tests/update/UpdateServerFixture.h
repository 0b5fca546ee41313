#pragma once

// A local stand-in for the update server (update_server.py) with a certificate made for the
// test by openssl, which the test trusts through Qt's default TLS configuration (the download,
// in this process) and SSL_CERT_FILE (the check's requests, in the helper program).
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

class TTestCertificate {
public:
    // A self-signed certificate for 127.0.0.1; Ok() is false when openssl failed.
    explicit TTestCertificate(const QString& ADir) {
        CertFile = ADir + QStringLiteral("/cert.pem");
        KeyFile = ADir + QStringLiteral("/key.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), KeyFile, QStringLiteral("-out"), CertFile,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        openssl.waitForFinished(60000);
        // Success needs both a zero exit code and the certificate file on disk, within the
        // 60-second wait.
        FOk = openssl.exitCode() == 0 && QFile::exists(CertFile);
    }
    bool Ok() const { return FOk; }

    // Makes connections trust this certificate (ATrust) or only the system's authorities.
    void Trust(bool ATrust) const {
        // The environment variable only reaches processes started after this call, while the
        // default configuration below covers connections made in this process.
        if (ATrust)
            qputenv("SSL_CERT_FILE", CertFile.toLocal8Bit());
        else
            qunsetenv("SSL_CERT_FILE");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // The list is rebuilt from the system authorities on every call, so Trust(false) after
        // Trust(true) drops the test certificate instead of keeping it.
        QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
        if (ATrust)
            authorities += QSslCertificate::fromPath(CertFile);
        config.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // Paths inside the folder given to the constructor, passed to the server as --cert and --key.
    QString CertFile;
    QString KeyFile;

private:
    bool FOk = false;
};

class TUpdateServerProcess {
public:
    // HTTPS with ACertificate, or plain HTTP when it is null.
    explicit TUpdateServerProcess(const TTestCertificate* ACertificate) {
        // Both files live in the object's temporary folder and are removed with it.
        FRoutes = FDir.filePath(QStringLiteral("routes.json"));
        FLog = FDir.filePath(QStringLiteral("requests.log"));
        // An empty route table is written before the server starts, so the file exists when the
        // server opens it.
        SetRoutes({});
        QStringList args{QStringLiteral(UPDATE_SERVER_SCRIPT), QStringLiteral("--routes"), FRoutes,
                         QStringLiteral("--log"), FLog};
        if (ACertificate)
            args << QStringLiteral("--cert") << ACertificate->CertFile << QStringLiteral("--key")
                 << ACertificate->KeyFile;
        else
            args << QStringLiteral("--plain");
        FProcess.start(QStringLiteral("python3"), args);
        // The first line the server prints is taken as its port. If nothing arrives within 15
        // seconds, or the line is not a number, FPort stays 0 and Ok() is false.
        if (FProcess.waitForReadyRead(15000))
            FPort = FProcess.readLine().trimmed().toInt();
    }
    ~TUpdateServerProcess() {
        // Waiting after kill() lets the process be reaped before the QProcess is destroyed.
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }

    bool Ok() const { return FPort > 0; }
    QString Base() const {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(FProcess.arguments().contains(QStringLiteral("--plain")) ? QStringLiteral("http")
                                                                          : QStringLiteral("https"))
            .arg(FPort);
    }

    // What each path answers (see update_server.py); the request log starts anew.
    void SetRoutes(const QJsonObject& ARoutes) {
        QFile file(FRoutes);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(ARoutes).toJson());
        // Removing the log makes Requests() show only what came after this call; Requests()
        // returns an empty list while no log exists.
        QFile::remove(FLog);
    }
    QStringList Requests() const {
        QFile file(FLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // One entry per non-empty log line; the tests compare entries with paths such as
        // VersionPath.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Files placed here can be served through a "body_file" route.
    QString Path(const QString& AName) const { return FDir.filePath(AName); }

private:
    QTemporaryDir FDir;
    QString FRoutes;
    QString FLog;
    QProcess FProcess;
    int FPort = 0;
};

inline const QString VersionPath = QStringLiteral("/download/version/stashwell-version.html");
inline const QString ChangesPath = QStringLiteral("/download/version/stashwell-changes.html");
inline const QString PackagePath = QStringLiteral("/download/stashwell.deb");

// One route entry: Page("24/20", 404) gives {"status": 404, "body": "24/20"}.
inline QJsonObject Page(const QString& ABody, int AStatus = 200) {
    return {{QStringLiteral("status"), AStatus}, {QStringLiteral("body"), ABody}};
}
