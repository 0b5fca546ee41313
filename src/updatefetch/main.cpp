// stashwell-fetch: the update check's requests, in a process of their own so that the program
// loads no TLS library for a check and keeps none of its memory afterwards. Started by the
// program; not meant to be run by hand.
//
//   stashwell-fetch <milliseconds> <address>...
//
// Fetches the pages in order, within the given time in all, with the update requests' rules
// (HTTPS only, certificates checked). Each page goes to standard output as its size in bytes in
// decimal, a line end, and its bytes. The exit status is 0 when every page came; on the first
// failure the reason goes to standard error and the status is 1.
//
// The certificate authorities trusted are the system's, or, as with OpenSSL's own tools, those
// of the file named by SSL_CERT_FILE (a private update server, the tests' server).
#include "update/SecureRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

void TrustAuthoritiesFromEnvironment() {
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (file.isEmpty())
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // A file that cannot be read trusts nothing: every request fails its certificate check.
    config.setCaCertificates(
        QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString));
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace

int main(int argc, char* argv[]) {
    // Ends with the program when the program ends first.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool validTime = false;
    const int milliseconds = arguments.value(1).toInt(&validTime);
    if (!validTime || arguments.size() < 3) {
        std::fputs("usage: stashwell-fetch <milliseconds> <address>...\n", stderr);
        return 2;
    }
    TrustAuthoritiesFromEnvironment();
    const QDeadlineTimer deadline(milliseconds);
    QNetworkAccessManager manager;
    for (const QString& address : arguments.mid(2)) {
        QByteArray page;
        QString error;
        if (!FetchPage(manager, QUrl(address), deadline, page, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(address), qPrintable(error));
            return 1;
        }
        std::printf("%lld\n", qlonglong(page.size()));
        std::fwrite(page.constData(), 1, size_t(page.size()), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
