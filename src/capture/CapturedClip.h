#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Clip kind codes, shared by the captured clip, the store's `kind` column and every reader.
enum TClipKind : int {
    ckText = 1,
    ckHtml = 2,
    ckImage = 3,
    ckRtf = 4,
    ckFiles = 5,
};

// One snapshot of the clipboard: every format of interest side by side. An empty string or
// byte array stands for an absent format.
struct TCapturedClip {
    int Kind = 0;
    QString Text;
    QString Html;         // search text of HtmlBytes
    QByteArray HtmlBytes; // raw "HTML Format" bytes
    QString Rtf;          // search text of RtfBytes
    QByteArray RtfBytes;  // raw "Rich Text Format" bytes
    QByteArray PngBytes;
    QByteArray ImageRawBytes;
    QString ImageRawFormat; // "PNG", "CF_DIBV5", "CF_DIB" or empty
    QString FilesText;      // paths, each followed by CR LF
    bool HasText = false;
    bool HasHtml = false;
    bool HasRtf = false;
    bool HasImage = false;
    bool HasFiles = false;
    // A format was left out: larger than a clip may hold, or too slow to arrive.
    bool FormatSkipped = false;

    bool HasAny() const { return HasText || HasHtml || HasRtf || HasImage || HasFiles; }
    void Clear() { *this = TCapturedClip(); }
};

// Kind by precedence: files, then image, then HTML, then RTF, else text.
int KindByPrecedence(const TCapturedClip& AClip);

// Removes characters up to U+0020 at both ends (space and every control character).
QString TrimClipText(const QString& AText);
bool IsBlank(const QString& AText);

// The name part of a path: what follows the last "/", "\" or ":".
QString FileNamePart(const QString& APath);

// Search text of raw format bytes: the first 4096 bytes, printable ASCII, tab, CR and LF kept,
// every other byte a space, trimmed.
QString BytesToSearchText(const QByteArray& ABytes);

// Trimmed lines of a text, blank ones dropped; lines end at CR LF, a lone CR or a lone LF.
QStringList SplitNonEmptyLines(const QString& AText);

// The paths of a file list: one per line, each exactly as written (a file name may begin or
// end with spaces or control characters); blank lines are dropped.
QStringList SplitFileList(const QString& AFiles);

// The first string that is not blank, trimmed; empty when all are blank.
QString FirstNonBlank(const QStringList& AStrings);

// One-line summary of a stored clip for the list and as a proposed name.
QString ClipSummary(int AKind, const QString& AText, const QString& AHtml, const QString& ARtf,
                    const QString& AFiles);

// Identifies a clipboard content so that a repeat can be recognised: the format sizes followed
// by a hash of each present format's content. Empty for an empty capture.
QString ClipSignature(const TCapturedClip& AClip);
