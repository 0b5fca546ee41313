/*
 * Decides whether the new-version dialog appears at start-up. CheckForNewVersion fetches the
 * version page and the change log through another process within CheckTimeLimitMs.
 * EvaluateVersionPages then reads "latest/minimum" from the version page's first line, compares
 * both with ProgramVersionNumber, and writes the message into the one state object that
 * NewVersionState keeps for the program's lifetime.
 */
#include "update/uNewVersionCheck.h"

#include "i18n/translation.h"
#include "update/PageFetchProcess.h"
#include "update/UpdateServer.h"

#include <QRegularExpression>

namespace {

// Only ASCII digits pass, so signs, spaces and "+5" are refused before toInt; toInt still fails on
// a value too large for int, such as "99999999999".
bool WholeNumber(const QString& AText, int& AValue) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(AText).hasMatch())
        return false;
    bool ok = false;
    AValue = AText.toInt(&ok);
    return ok;
}

} // namespace

TNewVersionState& NewVersionState() {
    static TNewVersionState state;
    return state;
}

// The point goes before the last character: "23" gives "2.3", and a single digit "7" gives ".7".
QString VersionDisplayText(const QString& ANumber) {
    if (ANumber.isEmpty())
        return ANumber;
    return ANumber.left(ANumber.size() - 1) + u'.' + ANumber.right(1);
}

bool EvaluateVersionPages(const QByteArray& AVersionPage, const QByteArray& AChangeLog,
                          TNewVersionState& AState) {
    const QStringList versionLines = SplitTextLines(AVersionPage);
    if (versionLines.isEmpty())
        return false;
    // Example: " 24 / 20 " gives latest 24 and minimum 20. Against 23, only latest is above, so
    // the plain offer for "2.4" is made. A line of "24" alone has no slash and gives false.
    const QString first = versionLines.first().trimmed();
    const qsizetype slash = first.indexOf(u'/');
    if (slash < 0)
        return false;
    const QString latestText = first.left(slash).trimmed();
    int latest = 0, minimum = 0;
    if (!WholeNumber(latestText, latest) || !WholeNumber(first.mid(slash + 1).trimmed(), minimum))
        return false;

    QString tail = QStringLiteral("\n\n") + Translate("What's new:") + u'\n';
    for (const QString& line : SplitTextLines(AChangeLog))
        if (!line.isEmpty()) // lines of spaces stay
            tail += line + u'\n';
    const QString shown = VersionDisplayText(latestText);
    // The minimum is tested first, so a page with both numbers above ours forces the update
    // instead of merely offering it.
    if (minimum > ProgramVersionNumber) {
        AState.ForceUpdate = true;
        AState.NewVersionMessage =
            Translate("This version of the software is out of date. You must download the "
                      "current version %s to continue using the software.")
                .replace(QStringLiteral("%s"), shown) +
            tail;
        return true;
    }
    if (latest > ProgramVersionNumber) {
        AState.NewVersionMessage =
            Translate("The new version %s is available").replace(QStringLiteral("%s"), shown) +
            tail;
        return true;
    }
    return false;
}

bool CheckForNewVersion() {
    const TUpdateServer server = UpdateServer();
    QList<QByteArray> pages;
    if (!FetchPagesOutOfProcess({server.VersionPage(), server.ChangeLogPage()},
                                QDeadlineTimer(CheckTimeLimitMs), pages))
        return false;
    return EvaluateVersionPages(pages[0], pages[1], NewVersionState());
}
