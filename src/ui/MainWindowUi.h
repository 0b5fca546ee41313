#pragma once

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class TClipListView;
class QWidget;

// The main window's controls, created and laid out in one place. Names follow the program's
// control naming (btn/bt button, ch check box, edt edit, cmb drop-down, lv list, pnl panel).
struct TMainWindowUi {
    // category bar
    QComboBox* cmbCategory = nullptr;
    QToolButton* btNewCategory = nullptr;
    QToolButton* btRemoveCategory = nullptr;
    QToolButton* btRenameCategory = nullptr;
    // button bar
    QWidget* pnlTop = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnRenameClip = nullptr;
    QToolButton* btnClearAll = nullptr;
    QToolButton* btnPin = nullptr;
    QToolButton* btnMoveUp = nullptr;
    QToolButton* btnMoveDown = nullptr;
    QToolButton* btnSetHotkey = nullptr;
    QToolButton* btnPasteToActiveWindow = nullptr;
    QCheckBox* chSearchBar = nullptr;
    // search box, list and preview
    QLineEdit* edtFilter = nullptr;
    QSplitter* Splitter1 = nullptr;
    TClipListView* lvItems = nullptr;
    QWidget* pnlPreviewHost = nullptr; // where the preview pane is placed
    // bottom bar
    QLabel* Label1 = nullptr;
    QToolButton* btnSettings = nullptr;
    QToolButton* btnAbout = nullptr;

    void Setup(QWidget* AWindow);
    // Captions, hints and the names screen readers announce, through the translation.
    void SetTexts();
};
