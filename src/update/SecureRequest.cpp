/*
 * Builds update-server requests and keeps them on HTTPS across redirections. StartSecureGet
 * refuses a non-HTTPS address and vets each redirection target. ReplyFailure turns a finished
 * reply into a message. FetchPage combines both with a deadline timer and a local event loop to
 * return one body.
 */
#include "update/SecureRequest.h"

#include "i18n/translation.h"
#include "update/UpdateServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Dynamic property marking a reply whose redirection was refused, so ReplyFailure reports the
// refusal rather than the abort it caused.
const char* const RefusedProperty = "stashwellRefusedRedirect";

} // namespace

bool IsHttps(const QUrl& AUrl) {
    return AUrl.isValid() &&
           AUrl.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

QNetworkRequest MakeUpdateRequest(const QUrl& AUrl, bool AFollowRedirects) {
    QNetworkRequest request(AUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MyApp)"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         AFollowRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                          : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(AFollowRedirects ? MaxRedirects : 0);
    // A transfer that stalls ends with an error instead of waiting for ever.
    request.setTransferTimeout(StallLimitMs);
    return request;
}

QNetworkReply* StartSecureGet(QNetworkAccessManager& AManager, const QUrl& AUrl,
                              bool AFollowRedirects) {
    if (!IsHttps(AUrl))
        return nullptr;
    QNetworkReply* reply = AManager.get(MakeUpdateRequest(AUrl, AFollowRedirects));
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& ATarget) {
        // Resolved against the reply's current address, so a relative target such as /x stays on
        // the same HTTPS host.
        if (IsHttps(reply->url().resolved(ATarget))) {
            Q_EMIT reply->redirectAllowed();
        } else {
            reply->setProperty(RefusedProperty, true);
            reply->abort();
        }
    });
    return reply;
}

QString NotSecureText() {
    return Translate("The address is not a secure (HTTPS) address.");
}

QString ReplyFailure(QNetworkReply* AReply) {
    if (AReply->property(RefusedProperty).toBool())
        return NotSecureText();
    const QVariant status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked before the network error, so a 404 reads as status 404, and a 3xx under the manual
    // policy also fails here.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return Translate("The server answered with status %1.").arg(status.toInt());
    if (AReply->error() != QNetworkReply::NoError)
        return AReply->errorString();
    return {};
}

bool FetchPage(QNetworkAccessManager& AManager, const QUrl& AUrl, QDeadlineTimer ADeadline,
               QByteArray& ABody, QString& AError) {
    QNetworkReply* reply = StartSecureGet(AManager, AUrl, true);
    if (!reply) {
        AError = NotSecureText();
        return false;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // At the deadline the reply is aborted, which finishes it and ends the loop through finished.
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(std::max<qint64>(0, ADeadline.remainingTime()));
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) // the application is ending
        reply->abort();
    AError = ReplyFailure(reply);
    if (AError.isEmpty())
        ABody = reply->readAll();
    // Deleted later, not now, because the reply may still be inside its own signal emission.
    reply->deleteLater();
    return AError.isEmpty();
}
