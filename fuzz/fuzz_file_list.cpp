// The file-list readers of text/uri-list and x-special/gnome-copied-files over any bytes, and
// the values written for a list: every path that can name a file (not empty, no NUL or line
// break, which the clip leaves out later) reads back from them as written.
#include "FuzzSupport.h"

#include "platform/x11/X11ClipboardTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QByteArray bytes = Fuzz::Bytes(AData, ASize);
    QStringList paths;
    for (const QString& path : PathsOfUriList(bytes) + PathsOfGnomeCopiedFiles(bytes))
        if (!path.isEmpty() && !path.contains(QChar(0)) && !path.contains(u'\n') &&
            !path.contains(u'\r'))
            paths.append(path);
    Fuzz::Check(PathsOfUriList(UriListOfPaths(paths)) == paths,
                "the paths of a written uri-list are the paths written");
    Fuzz::Check(PathsOfGnomeCopiedFiles(GnomeCopiedFilesOfPaths(paths)) == paths,
                "the paths of written gnome-copied-files are the paths written");
    return 0;
}
