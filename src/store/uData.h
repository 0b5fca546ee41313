#pragma once

#include "store/ClipRow.h"
#include "store/SqliteDb.h"

#include <QString>

#include <memory>

class TAutoVacuumSwitch;
class TSpaceReclaimer;

// The clip store: the one connection to the current category's file and every operation on
// clips. Each statement commits on its own; a failing one raises TStoreError with SQLite's
// message, and the statements already run stay done.
class TdmData {
public:
    TdmData();
    ~TdmData();
    TdmData(const TdmData&) = delete;
    TdmData& operator=(const TdmData&) = delete;

    // ---- the open file and its schema ----
    void OpenDatabase(const QString& APath); // opens by path and brings the schema up to date
    void InitDatabase();
    bool IsOpen() const { return FDConnection.IsOpen(); }
    TSqliteConnection& Connection() { return FDConnection; }

    // ---- categories ----
    static QString CategoriesDir();
    static QString CategoryDBPath(const QString& ACategory);
    static QString DefaultDBPath();
    static QString CategoryFileName(const QString& ACategory); // trimmed name + ".db"
    // The trimmed name; "Default Category" when that is empty.
    static QString CategoryNameOf(const QString& ACategory);
    void ChangeDatabase(const QString& ACategory);
    void CloseDatabase();
    QString CategoryName() const { return FCategory; }
    void SetCategoryName(const QString& AName) { FCategory = AName; }

    // ---- clips ----
    // Returns the new row's id.
    qint64 AddClip(int AKind, const QString& AText, const QString& AHtml,
                   const QByteArray& AHtmlRaw, const QString& ARtf, const QByteArray& ARtfRaw,
                   const QString& AFilesText, const QByteArray& AImage, const QByteArray& AImageRaw,
                   const QString& AImageRawFormat, bool APinned);
    void AddText(const QString& AText, const QString& AHtml, bool APinned);
    void AddImage(const QByteArray& AImage, bool APinned);
    void AddFiles(const QString& AFilesText, bool APinned);
    qint64 AddNewEmptyTextClip(); // returns the new row's id
    // The ORDER BY clause of every list of clips: pinned first, then the place in the group,
    // newer first, larger id first.
    static QString DisplayOrder();
    // An open result set of every column of the matching rows in display order.
    TSqliteStatement QueryItems(const QString& AFilter);
    void PinItem(qint64 AId, bool APinned);
    // The clip's bytes are overwritten at once; the file gives the space back in small steps
    // afterwards (see TSpaceReclaimer).
    void DeleteItem(qint64 AId);
    // Every clip goes: the file is replaced by an empty one, so nothing of the clips stays in it
    // and its space is free at once; ids go on counting where they were.
    void ClearAllItems();
    TSpaceReclaimer& Reclaimer() { return *FReclaimer; }
    // Files of older versions are switched to incremental auto-vacuum in the background.
    void MoveItemUp(qint64 AId);
    void MoveItemDown(qint64 AId);
    void RenameClip(qint64 AId, const QString& ATitle);
    void SetClipHotkey(qint64 AId, int AModifiers, int AVirtualKey, const QString& AHotkeyText);
    void RemoveOldUnpinnedClipsKeepLast(int AKeepCount);
    // The clip becomes a plain-text clip with ANewText; its title, place, pin state, creation
    // time and hotkey stay. False when there is no such row.
    bool ReplaceWithPlainText(qint64 AId, const QString& ANewText);

    // ---- reading single rows ----
    bool ReadClip(qint64 AId, TClipRow& ARow); // false when there is no such row
    // The clip's kind; 0 when there is no such row.
    int ClipKind(qint64 AId);
    // The stored pinned value read as an integer; NULL or no row reads as 0.
    qint64 PinnedValue(qint64 AId);
    bool ClipExists(qint64 AId) { return ClipKind(AId) != 0; }
    // The newest clip by creation time (ties: the larger id); 0 when there is none or no file
    // is open.
    qint64 LatestClipId();
    static TClipRow RowFromStatement(const TSqliteStatement& AStmt);

private:
    bool ColumnExists(const QString& ATable, const QString& AColumn);
    bool SchemaObjectExists(const QString& AType, const QString& AName);
    void NumberUnplacedRows();
    void MoveItem(qint64 AId, bool AUp);
    bool ReplaceWithEmptyFile();
    void FileOpened();

    TSqliteConnection FDConnection;
    QString FCategory;
    std::unique_ptr<TSpaceReclaimer> FReclaimer; // both work on FDConnection
    std::unique_ptr<TAutoVacuumSwitch> FAutoVacuumSwitch;
};

// The local time of storing, as kept in `created_at` (2024-05-01T13:45:10).
QString CurrentCreatedAt();
