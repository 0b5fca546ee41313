/*
 * Reads the per-format size limit, puts it in force on the clipboard, and remembers which clips of
 * this run lost a part and under which limit, keyed by category file and id, for the preview's
 * note.
 */
#include "ui/ClipSizeLimit.h"

#include "i18n/translation.h"
#include "platform/Clipboard.h"
#include "ui/AppSettings.h"
#include "ui/preview/PreviewText.h"

namespace {

QString Key(const QString& ACategoryPath, qint64 AId) {
    return ACategoryPath + QLatin1Char('\n') + QString::number(AId);
}

} // namespace

void TClipSizeLimit::Apply(TClipboard& AClipboard, const QString& ASettingsPath) {
    FMegabytes = ReadMaxClipMegabytes(ASettingsPath);
    // Multiplied in 64 bits: 4096 MB gives 2^32 bytes, which would overflow an int.
    AClipboard.SetMaxFormatBytes(qint64(FMegabytes) * 1024 * 1024);
}

void TClipSizeLimit::NoteSkippedPart(const QString& ACategoryPath, qint64 AId) {
    FSkipped.insert(Key(ACategoryPath, AId), FMegabytes);
}

QString TClipSizeLimit::Note(const QString& ACategoryPath, qint64 AId) const {
    const auto skipped = FSkipped.constFind(Key(ACategoryPath, AId));
    if (skipped == FSkipped.cend())
        return QString();
    return FillFormat(Translate("A part over %d MB or too slow to arrive was not kept"),
                      {skipped.value()});
}
