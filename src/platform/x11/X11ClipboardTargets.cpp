/*
 * Names the targets each clipboard format is read from and converts file lists to and from the two
 * X11 file targets. Reading splits a value into lines, skips blank and comment lines and keeps
 * only local file URLs; writing encodes each path as a file URL and joins the URIs.
 */
#include "platform/x11/X11ClipboardTargets.h"

#include <QUrl>

const QByteArrayList UnicodeTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};
const QByteArray LatinTextTarget = "STRING";
const QByteArray HtmlTarget = "text/html";
const QByteArrayList RtfTargets = {"text/rtf", "application/rtf", "text/richtext"};
const QByteArray UriListTarget = "text/uri-list";
const QByteArray GnomeFilesTarget = "x-special/gnome-copied-files";
const QByteArray PngTarget = "image/png";
const QByteArrayList BmpTargets = {"image/bmp", "image/x-bmp", "image/x-MS-bmp"};
const QByteArray PasswordHintTarget = "x-kde-passwordManagerHint";

namespace {

QStringList PathsOfUriLines(const QList<QByteArray>& ALines) {
    QStringList paths;
    for (QByteArray line : ALines) {
        // Trimming removes the \r of a CRLF-separated list, so a value written by UriListOfPaths
        // reads back as the same paths.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QByteArrayList UrisOfPaths(const QStringList& APaths) {
    QByteArrayList uris;
    for (const QString& path : APaths)
        uris.append(QUrl::fromLocalFile(path).toEncoded());
    return uris;
}

} // namespace

QStringList PathsOfUriList(const QByteArray& AUriList) {
    return PathsOfUriLines(AUriList.split('\n'));
}

QStringList PathsOfGnomeCopiedFiles(const QByteArray& AValue) {
    QList<QByteArray> lines = AValue.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // "copy" or "cut"
    return PathsOfUriLines(lines);
}

QByteArray UriListOfPaths(const QStringList& APaths) {
    return UrisOfPaths(APaths).join("\r\n");
}

QByteArray GnomeCopiedFilesOfPaths(const QStringList& APaths) {
    // The first line is always "copy", so a written file list is never offered as a cut.
    return "copy\n" + UrisOfPaths(APaths).join('\n');
}
