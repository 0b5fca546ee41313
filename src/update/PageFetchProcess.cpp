/*
 * Runs the fetch helper as a child process, passing the remaining milliseconds as the first
 * argument and each address after it. It waits in a local event loop that a timer ends one second
 * past the deadline. Only a helper that exited normally with code 0 has its output split, and the
 * pages must number exactly as many as the addresses.
 */
#include "update/PageFetchProcess.h"

#include "app/InstallPaths.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// The helper's own deadline is the check's; this is for its start and its end on top.
constexpr int HelperStartAndEndMs = 1000;

// The helper's output: each page as its size in decimal, a line end and its bytes.
bool SplitPages(const QByteArray& AOutput, qsizetype ACount, QList<QByteArray>& APages) {
    // Parsed into a local list so APages is left untouched on any failure. Example: output
    // 3\nabc2\nhi gives the pages abc and hi.
    QList<QByteArray> pages;
    qsizetype at = 0;
    while (at < AOutput.size()) {
        const qsizetype lineEnd = AOutput.indexOf('\n', at);
        bool valid = false;
        const qlonglong size = lineEnd < 0 ? -1 : AOutput.mid(at, lineEnd - at).toLongLong(&valid);
        // A missing line end, a non-numeric size or a size larger than the bytes left fails the
        // whole output, so a truncated stream never yields a short page.
        if (!valid || size < 0 || size > AOutput.size() - (lineEnd + 1))
            return false;
        pages.append(AOutput.mid(lineEnd + 1, size));
        at = lineEnd + 1 + size;
    }
    if (pages.size() != ACount)
        return false;
    APages = pages;
    return true;
}

} // namespace

bool FetchPagesOutOfProcess(const QList<QUrl>& AUrls, QDeadlineTimer ADeadline,
                            QList<QByteArray>& APages) {
    QStringList arguments{QString::number(std::max<qint64>(0, ADeadline.remainingTime()))};
    for (const QUrl& url : AUrls)
        arguments.append(url.toString(QUrl::FullyEncoded));

    QProcess helper;
    helper.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&helper, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    helper.start(HelperProgramPath(QStringLiteral("stashwell-fetch")), arguments);
    // An expired deadline gives 0 ms here, but the helper still gets the extra second.
    limit.start(int(std::max<qint64>(0, ADeadline.remainingTime())) + HelperStartAndEndMs);
    // A helper that failed to start is already not running, so the loop is skipped.
    if (helper.state() != QProcess::NotRunning)
        loop.exec();
    if (helper.state() != QProcess::NotRunning) { // out of time, or the program is ending
        helper.kill();
        helper.waitForFinished(HelperStartAndEndMs);
        return false;
    }
    if (helper.error() == QProcess::FailedToStart || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0)
        return false;
    return SplitPages(helper.readAllStandardOutput(), AUrls.size(), APages);
}
