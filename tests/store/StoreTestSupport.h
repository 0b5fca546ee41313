#pragma once

// Small readers the store tests use to look at a category file from the outside.
#include "store/SqliteDb.h"

#include <QStringList>
#include <QVariant>

namespace StoreTest {

// Runs one statement and returns the first column of its first row (0 when there is none).
inline qint64 Scalar(TSqliteConnection& AConnection, const QString& ASql) {
    TSqliteStatement stmt(AConnection, ASql);
    return stmt.Step() ? stmt.Int(0) : 0;
}

inline QString ScalarText(TSqliteConnection& AConnection, const QString& ASql) {
    TSqliteStatement stmt(AConnection, ASql);
    return stmt.Step() ? stmt.Text(0) : QString();
}

// The column names of `items` in their physical order.
inline QStringList ItemColumns(TSqliteConnection& AConnection) {
    QStringList names;
    TSqliteStatement stmt(AConnection, QStringLiteral("PRAGMA table_info(items)"));
    while (stmt.Step())
        names.append(stmt.Text("name"));
    return names;
}

// Every row of a query, each as its columns' text joined by "|" (NULL as "NULL"), so that two
// states of a file can be compared as a whole.
inline QStringList Dump(TSqliteConnection& AConnection, const QString& ASql) {
    QStringList rows;
    TSqliteStatement stmt(AConnection, ASql);
    while (stmt.Step()) {
        QStringList fields;
        for (int i = 0; i < stmt.ColumnCount(); ++i)
            fields.append(stmt.IsNull(i) ? QStringLiteral("NULL") : stmt.Text(i));
        rows.append(fields.join(u'|'));
    }
    return rows;
}

// Inserts a row with the given place and creation time; returns its id.
inline qint64 InsertRow(TSqliteConnection& AConnection, bool APinned, const QString& ACreatedAt,
                        const QVariant& ASortIndex, const QString& AText = QStringLiteral("x")) {
    TSqliteStatement stmt(AConnection,
                          QStringLiteral("INSERT INTO items(kind, text, created_at, pinned, "
                                         "sort_index) VALUES(1, :text, :created, :pinned, :sort)"));
    stmt.Bind(":text", AText);
    stmt.Bind(":created", ACreatedAt);
    stmt.Bind(":pinned", qint64(APinned ? 1 : 0));
    if (ASortIndex.isNull())
        stmt.BindNull(":sort");
    else
        stmt.Bind(":sort", ASortIndex.toLongLong());
    stmt.Execute();
    return Scalar(AConnection, QStringLiteral("SELECT last_insert_rowid()"));
}

} // namespace StoreTest
