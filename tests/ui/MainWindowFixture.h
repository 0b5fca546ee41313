#pragma once

// A main window on the fake platform over a fresh data folder, with the message boxes
// recorded instead of shown, and questions and name prompts answered from queues (an empty
// queue answers Cancel, or No).
#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "platform/fake/FakePlatform.h"
#include "store/DataFolder.h"
#include "store/uData.h"
#include "ui/ClipListModel.h"
#include "ui/ClipListView.h"
#include "ui/Messages.h"
#include "ui/Prompts.h"
#include "ui/uMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct TSeedClip {
    TSeedClip(int AKind, QString AText = {}, QString ATitle = {}, QString AFiles = {},
              bool APinned = false, QString AHotkey = {})
        : Kind(AKind), Text(AText), Title(ATitle), Files(AFiles), Pinned(APinned), Hotkey(AHotkey) {
    }
    int Kind;
    QString Text;
    QString Title;
    QString Files;
    bool Pinned;
    QString Hotkey; // display text; stored with Ctrl+Shift and the key K
};

class TMainWindowFixture {
public:
    TMainWindowFixture() {
        qputenv("XDG_DATA_HOME", FDir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FDir.path() + QStringLiteral("/config")).toUtf8());
        SetMessagePresenter(
            [this](QWidget*, const TMessage& AMessage) { Messages.append(AMessage); });
        SetQuestionAnswerer([this](QWidget*, const TQuestion& AQuestion) {
            Questions.append(AQuestion);
            if (!Answers.isEmpty())
                return Answers.takeFirst();
            return AQuestion.Buttons == TQuestionButtons::OkCancel ? TAnswer::Cancel : TAnswer::No;
        });
        SetNamePromptAnswerer([this](QWidget*, const TNamePrompt& APrompt) {
            Prompts.append(APrompt);
            return NameAnswers.isEmpty() ? std::optional<QString>() : NameAnswers.takeFirst();
        });
    }
    ~TMainWindowFixture() {
        Window.reset();
        SetMessagePresenter({});
        SetQuestionAnswerer({});
        SetNamePromptAnswerer({});
    }

    // Stores clips in the default category before the window opens; the last one is newest and
    // lists first. Returns their ids in the order given.
    QList<qint64> Seed(const QList<TSeedClip>& AClips) {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        QList<qint64> ids;
        for (const TSeedClip& clip : AClips) {
            data.AddClip(clip.Kind, clip.Text, {}, {}, {}, {}, clip.Files, {}, {}, {}, clip.Pinned);
            ids.append(LastId(data));
            if (!clip.Title.isEmpty())
                data.RenameClip(ids.last(), clip.Title);
            if (!clip.Hotkey.isEmpty())
                data.SetClipHotkey(ids.last(), 6, 0x4B, clip.Hotkey);
        }
        return ids;
    }

    TfrmMain& Open() {
        Window = std::make_unique<TfrmMain>(Data, Platform.Services());
        return *Window;
    }

    void Close() { Window.reset(); }

    QStringList Captions() const {
        QStringList captions;
        for (int row = 0; row < Window->ListModel()->rowCount(); ++row)
            captions.append(Window->ListModel()->CaptionAt(row));
        return captions;
    }

    // Selects a row as the user does, by mouse or keyboard.
    void UserSelectsRow(int ARow) {
        TClipListView* list = Window->ui.lvItems;
        list->selectionModel()->setCurrentIndex(list->model()->index(ARow, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    }

    int StoredClipCount() {
        TSqliteStatement stmt(Data.Connection(), QStringLiteral("SELECT COUNT(*) FROM items"));
        stmt.Step();
        return int(stmt.Int(0));
    }

    QString DataFolder() const { return FDir.path() + QStringLiteral("/Stashwell"); }
    QString ConfigFolder() const { return FDir.path() + QStringLiteral("/config"); }

    TFakePlatform Platform;
    TdmData Data;
    std::unique_ptr<TfrmMain> Window;
    QList<TMessage> Messages;
    QList<TQuestion> Questions;
    QList<TAnswer> Answers;
    QList<TNamePrompt> Prompts;
    QList<std::optional<QString>> NameAnswers; // nullopt: Cancel

private:
    static qint64 LastId(TdmData& AData) {
        TSqliteStatement stmt(AData.Connection(), QStringLiteral("SELECT MAX(id) FROM items"));
        stmt.Step();
        return stmt.Int(0);
    }

    QTemporaryDir FDir;
};
