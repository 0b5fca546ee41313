#pragma once

#include <QByteArray>
#include <QString>

// One row of the `items` table, every column read. NULL text reads as an empty string, NULL
// blobs as empty byte arrays and NULL integers as 0, as every reader of the table treats them.
struct TClipRow {
    qint64 id = 0;
    int kind = 0;
    QString text;
    QString html;         // HTML search text
    QByteArray html_raw;  // raw "HTML Format" bytes
    QByteArray image;     // PNG bytes
    QByteArray image_raw; // picture as taken from the clipboard
    QString image_raw_format;
    QString created_at;
    bool pinned = false;
    QString rtf;        // RTF search text
    QByteArray rtf_raw; // raw "Rich Text Format" bytes
    QString files;      // paths, each followed by CR LF
    QString title;
    qint64 sort_index = 0;
    int hotkey_mods = 0;
    int hotkey_vk = 0;
    QString hotkey_text;
};
