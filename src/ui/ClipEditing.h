#pragma once

#include <QString>

class QPlainTextEdit;
class TdmData;
class TfrmMain;
class TPreviewPane;

// Editing a clip as plain text in the preview's memo. Apply replaces the clip's content with the
// edited text and keeps its identity, title, place, pin state, creation time and hotkey; a
// formatted clip is converted after a warning.
//
// While the edit goes on, the memo holds the user's text and nothing else writes to it: a list
// refill (a clip captured meanwhile, a keystroke in the search box, a command) leaves the editor,
// its text and the editing state as they are, also when the search hides the clip. The edit
// ends with Apply, with Cancel, when the user selects another clip, and when the clip is no
// longer there to edit (deleted, cleared, another category opened); only Apply stores anything,
// and it stores what the editor holds.
class TClipEditing {
public:
    TClipEditing(TfrmMain& AWindow, TdmData& AData, TPreviewPane& APane);

    void btnEdit_ApplyClick();
    void btnCancelEditingClick();
    void StartEditing(qint64 AId);
    void ApplyEditing();
    void CancelEditing();
    // The preview moves to another clip or to none: the edit is dropped without a question.
    void EndSilently();

    bool IsEditing() const { return FIsEditingClip; }
    qint64 EditingClipId() const { return FEditingClipId; }
    bool EditHadLeadingFEFF() const { return FEditHadLeadingFEFF; }

    // The editor's whole text with CR LF line breaks, exactly as typed otherwise.
    static QString EditorText(const QPlainTextEdit* AEditor);
    // Puts a text into the editor; its line breaks (CR LF, lone CR, lone LF) become lines.
    static void SetEditorText(QPlainTextEdit* AEditor, const QString& AText);

private:
    void StopEditing();

    TfrmMain& FWindow;
    TdmData& FData;
    TPreviewPane& FPane;
    bool FIsEditingClip = false;
    qint64 FEditingClipId = 0;
    bool FEditHadLeadingFEFF = false;
};
