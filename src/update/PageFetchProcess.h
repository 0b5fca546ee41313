#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QUrl>

// Fetches the pages at AUrls, in order, through the helper program stashwell-fetch (the update
// requests' rules: HTTPS only, certificates checked), so the program loads no TLS library for
// it. Waits in a local event loop, so the windows stay responsive, no longer than ADeadline
// allows, the helper's start included. True with one page per address in APages when every page
// came; false when any failed, the time ran out, the helper could not start or the program is
// ending.
bool FetchPagesOutOfProcess(const QList<QUrl>& AUrls, QDeadlineTimer ADeadline,
                            QList<QByteArray>& APages);
