#pragma once

class TClipEditing;
class TdmData;
class TfrmMain;

// The toolbar's commands on the clips of the current category: add an empty clip, remove,
// rename, clear all, pin or unpin, move up and down. Each runs one store operation, refills the
// list and puts the selection where the user expects it. The commands on the selected clip do
// nothing without a selection.
class TClipCommands {
public:
    TClipCommands(TfrmMain& AWindow, TdmData& AData, TClipEditing& AEditing);

    void btnNewClick();
    void btnDeleteClick();
    void btnRenameClipClick();
    void btnClearAllClick();
    void btnPinClick();
    void btnMoveUpClick();
    void btnMoveDownClick();

private:
    void Move(bool AUp);

    TfrmMain& FWindow;
    TdmData& FData;
    TClipEditing& FEditing;
};
