#pragma once

#include <QDeadlineTimer>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Requests to the update server: HTTPS only, with the system's certificate checks (a failed
// check fails the request), and the program's User-Agent. AFollowRedirects follows up to
// MaxRedirects redirections to HTTPS addresses; a redirection to anything else fails the
// request. Without it a redirection is an answer that is not a success.
// Whether AUrl is a valid HTTPS address, the only kind the update requests go to.
bool IsHttps(const QUrl& AUrl);

QNetworkRequest MakeUpdateRequest(const QUrl& AUrl, bool AFollowRedirects);

// Starts a GET with the checks above; an address that is not HTTPS gives no reply (nullptr).
QNetworkReply* StartSecureGet(QNetworkAccessManager& AManager, const QUrl& AUrl,
                              bool AFollowRedirects);

// Why a finished reply failed, in words; empty when it succeeded (an HTTP status of 2xx).
QString ReplyFailure(QNetworkReply* AReply);
// The text for an address that is not HTTPS.
QString NotSecureText();

// GETs a page into memory, waiting in a local event loop (the windows stay responsive) no
// longer than ADeadline allows. True with ABody on success, false with AError otherwise.
bool FetchPage(QNetworkAccessManager& AManager, const QUrl& AUrl, QDeadlineTimer ADeadline,
               QByteArray& ABody, QString& AError);
