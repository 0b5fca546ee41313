#include "ui/ClipListSource.h"

#include "capture/CapturedClip.h"
#include "store/uData.h"

namespace {

const QChar Separator(0); // never part of a typed filter, so no match spans two texts

QString CaptionOf(const QString& ATitle, int AKind, const QString& AText, const QString& AHtml,
                  const QString& ARtf, const QString& AFiles, bool APinned) {
    QString caption = TrimClipText(ATitle);
    if (caption.isEmpty())
        caption = ClipSummary(AKind, AText, AHtml, ARtf, AFiles);
    return APinned ? QStringLiteral("\U0001F4CC ") + caption : caption;
}

QString FoldedSearchText(const QString& ATitleAndText, const QString& AHtml, const QString& ARtf,
                         const QString& AFilesAndHotkey) {
    QString all;
    all.reserve(ATitleAndText.size() + AHtml.size() + ARtf.size() + AFilesAndHotkey.size() + 3);
    all += ATitleAndText;
    all += Separator;
    all += AHtml;
    all += Separator;
    all += ARtf;
    all += Separator;
    all += AFilesAndHotkey;
    return all.toCaseFolded();
}

} // namespace

bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey) {
    const QString filter = TrimClipText(AFilter);
    if (filter.isEmpty())
        return true;
    return FoldedSearchText(ATitleAndText, AHtml, ARtf, AFilesAndHotkey)
        .contains(filter.toCaseFolded());
}

void TClipListSource::Read() {
    QList<TListedClip> rows;
    TSqliteStatement stmt(
        FData.Connection(),
        QStringLiteral("SELECT id, kind, title, text, html, rtf, files, hotkey_text, pinned FROM "
                       "items ORDER BY pinned DESC, sort_index ASC, datetime(created_at) DESC, "
                       "id DESC"));
    while (stmt.Step()) {
        const QString title = stmt.Text(2);
        const QString text = stmt.Text(3);
        const QString html = stmt.Text(4);
        const QString rtf = stmt.Text(5);
        const QString files = stmt.Text(6);
        TListedClip row;
        row.Id = stmt.Int(0);
        row.HotkeyText = stmt.Text(7);
        row.Caption = CaptionOf(title, int(stmt.Int(1)), text, html, rtf, files, stmt.Int(8) == 1);
        row.SearchText =
            FoldedSearchText(title + u' ' + text, html, rtf, files + u' ' + row.HotkeyText);
        rows.append(std::move(row));
    }
    FRows = std::move(rows);
}

const QList<TListedClip>& TClipListSource::Rows() {
    const QString path = FData.Connection().Path();
    const qint64 stamp = FData.Connection().ChangeStamp();
    if (path != FPath || stamp != FStamp) {
        FStamp = -1; // stays invalid if the read fails half-way
        Read();
        FPath = path;
        FStamp = stamp;
    }
    return FRows;
}

QList<TClipListItem> TClipListSource::Filtered(const QString& AFilter) {
    const QString filter = TrimClipText(AFilter).toCaseFolded();
    QList<TClipListItem> items;
    for (const TListedClip& row : Rows())
        if (filter.isEmpty() || row.SearchText.contains(filter))
            items.append({row.Id, row.Caption, row.HotkeyText});
    return items;
}
