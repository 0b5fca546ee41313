/*
 * Builds and runs the clip list's main window. The constructor wires the list, filter box,
 * category box, buttons and preview pane to helper objects that do the clip, category, paste,
 * editing and recording work. FormCreate then starts the clipboard watcher and hotkeys, restores
 * the layout and fills the list. ReloadItems is the central refill: it reruns the hotkey pass,
 * rebuilds the model with the filter and reselects the previous or edited clip. Selection drives
 * ShowPreview and the copy to the clipboard, and FInternalSelecting tells refills apart from the
 * user's own choices.
 */
#include "ui/uMain.h"
#include "ui/ClipListView.h"

#include "capture/uClipWatcher.h"
#include "i18n/translation.h"
#include "input/uHotkeys.h"
#include "platform/WindowSystem.h"
#include "store/DataFolder.h"
#include "store/uData.h"
#include "ui/CategoryBox.h"
#include "ui/CategoryCommands.h"
#include "ui/ClipCommands.h"
#include "ui/ClipEditing.h"
#include "ui/ClipHotkeyDialog.h"
#include "ui/ClipHotkeys.h"
#include "ui/ClipListModel.h"
#include "ui/ClipListSource.h"
#include "ui/ClipToClipboard.h"
#include "ui/ColumnLayout.h"
#include "ui/FormLayout.h"
#include "ui/Messages.h"
#include "ui/PastePath.h"
#include "ui/RecordingGuard.h"
#include "ui/preview/PreviewPane.h"
#include "ui/uSettings.h"
#include "update/AboutBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Clears a flag when the scope ends, also when an error leaves it.
struct TFlagGuard {
    bool& Flag;
    // The flag is set on entry and is false after the scope, whatever it was before.
    explicit TFlagGuard(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

} // namespace

TfrmMain::TfrmMain(TdmData& AData, const TPlatform& APlatform, QWidget* AParent)
    : QWidget(AParent), FData(AData), FPlatform(APlatform) {
    setObjectName(QStringLiteral("frmMain"));
    resize(443, 576);
    ui.Setup(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/stashwell.svg")));
    FListModel = new TClipListModel(this);
    ui.lvItems->setModel(FListModel);
    // These are starting widths only; FormCreate's FormResize and each refill fit the columns
    // again.
    ui.lvItems->header()->resizeSection(0, 300);
    ui.lvItems->header()->resizeSection(1, 110);
    FPreviewPane = new TPreviewPane(ui.pnlPreviewHost);
    ui.pnlPreviewHost->layout()->addWidget(FPreviewPane);
    FListSource = std::make_unique<TClipListSource>(FData);
    // TClipEditing needs the pane and TClipCommands needs the editing object, so they are made in
    // this order.
    FClipEditing = std::make_unique<TClipEditing>(*this, FData, *FPreviewPane);
    FClipCommands = std::make_unique<TClipCommands>(*this, FData, *FClipEditing);
    FCategoryCommands = std::make_unique<TCategoryCommands>(*this, FData);
    FListModel->SetSource(FListSource.get());
    // a listed clip went away under the list (another process wrote): list the file anew
    connect(FListModel, &TClipListModel::RowsVanished, this, &TfrmMain::ReloadItems);
    ui.edtFilter->setFocus(); // typing filters at once when the window opens

    connect(ui.edtFilter, &QLineEdit::textChanged, this, &TfrmMain::edtFilterChange);
    // Key presses in the filter box pass through eventFilter, and returning true there keeps them
    // from the box.
    ui.edtFilter->installEventFilter(this);
    ui.lvItems->installEventFilter(this); // its columns follow its width
    connect(ui.chSearchBar, &QCheckBox::clicked, this, &TfrmMain::chSearchBarClick);
    connect(ui.cmbCategory, &QComboBox::currentIndexChanged, this,
            [this] { FCategoryCommands->cmbCategoryChange(); });
    connect(ui.btNewCategory, &QToolButton::clicked, this,
            [this] { FCategoryCommands->btNewCategoryClick(); });
    connect(ui.btRenameCategory, &QToolButton::clicked, this,
            [this] { FCategoryCommands->btRenameCategoryClick(); });
    connect(ui.btRemoveCategory, &QToolButton::clicked, this,
            [this] { FCategoryCommands->btRemoveCategoryClick(); });
    connect(ui.lvItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmMain::lvItemsSelectItem);
    FPastePath = new TPastePath(*this, FData, FPlatform);
    FRecordingGuard = new TRecordingGuard(this, FData);
    connect(ui.btnPasteToActiveWindow, &QToolButton::clicked, FPastePath,
            &TPastePath::btnPasteToActiveWindowClick);
    connect(ui.lvItems, &QAbstractItemView::doubleClicked, FPastePath,
            &TPastePath::lvItemsDblClick);
    connect(ui.btnSetHotkey, &QToolButton::clicked, this, &TfrmMain::btnSetHotkeyClick);
    connect(ui.btnSettings, &QToolButton::clicked, this, &TfrmMain::btnSettingsClick);
    // Each clip button calls its TClipCommands member through a pointer to member. "handler =
    // handler" copies the structured binding into the lambda, because structured bindings cannot
    // be captured before C++20.
    const std::pair<QToolButton*, void (TClipCommands::*)()> commands[] = {
        {ui.btnNew, &TClipCommands::btnNewClick},
        {ui.btnDelete, &TClipCommands::btnDeleteClick},
        {ui.btnRenameClip, &TClipCommands::btnRenameClipClick},
        {ui.btnClearAll, &TClipCommands::btnClearAllClick},
        {ui.btnPin, &TClipCommands::btnPinClick},
        {ui.btnMoveUp, &TClipCommands::btnMoveUpClick},
        {ui.btnMoveDown, &TClipCommands::btnMoveDownClick},
    };
    for (const auto& [button, handler] : commands)
        connect(button, &QToolButton::clicked, this,
                [this, handler = handler] { (FClipCommands.get()->*handler)(); });
    connect(FPreviewPane->btnEdit_Apply, &QPushButton::clicked, this,
            [this] { FClipEditing->btnEdit_ApplyClick(); });
    connect(FPreviewPane->btnCancelEditing, &QPushButton::clicked, this,
            [this] { FClipEditing->btnCancelEditingClick(); });
    connect(ui.btnAbout, &QToolButton::clicked, this, [this] { ShowAboutBox(this); });

    // FormCreate runs after every connection above, so its first selection already reaches
    // lvItemsSelectItem; TranslateInterface runs last, once the settings dialog exists.
    FormCreate();
    CreateSettingsForm();
    TranslateInterface();
}

// A second FormDestroy call does nothing, so the layout is saved only once.
TfrmMain::~TfrmMain() {
    FormDestroy();
}

// ---- life of the window ----

void TfrmMain::FormCreate() {
    // These defaults stand when an error skips LoadFormLayout below.
    FSelectionCopyHintShown = false;
    FHotkeyColumnWidth = 0;
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" ") +
                   QStringLiteral(STASHWELL_VERSION_TEXT));
    // An error here is reported and the rest of the set-up is skipped; the window still opens.
    try {
        // An exception skips every later step and can leave FWatcher or FClipHotkeys unset;
        // SetRecording and RegisterAllHotkeys check for that.
        FRecordingGuard->OpenStartupCategory();
        FClipSizeLimit.Apply(*FPlatform.Clipboard, SettingsFilePath());
        FWatcher = new TClipWatcher(this, *FPlatform.Clipboard);
        connect(FWatcher, &TClipWatcher::OnNewClip, this, &TfrmMain::WatcherNewClip);
        // A platform may offer no hotkey factory; the manager is then given null.
        FHotkeys =
            new THotkeyManager(FPlatform.NewHotkeys ? FPlatform.NewHotkeys() : nullptr, this);
        connect(FHotkeys, &THotkeyManager::OnHotkey, FPastePath, &TPastePath::HotkeyPressed);
        FClipHotkeys = std::make_unique<TClipHotkeys>(FData, FHotkeys, FPlatform.Keyboard);
        LoadFormLayout(SettingsFilePath(), {this, ui.lvItems, FListHeight, FHotkeyColumnWidth,
                                            FSelectionCopyHintShown});
        // The columns are fitted with the loaded hotkey width before the list is filled.
        FormResize();
        ReloadCategories(ui.cmbCategory, TdmData::CategoriesDir());
        // With categories present but none chosen, the first is chosen with signals blocked and
        // the handler is called once directly, so the category is set before ReloadItems reads it.
        if (ui.cmbCategory->currentIndex() < 0 && ui.cmbCategory->count() > 0) {
            const QSignalBlocker quiet(ui.cmbCategory);
            ui.cmbCategory->setCurrentIndex(0);
            FCategoryCommands->cmbCategoryChange();
        }
        ReloadItems();
        UpdateClipButtons();
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::Error, QString::fromUtf8(e.what()));
    }
}

// Runs on every show made by the program. It does nothing until CreateSettingsForm has run, and
// otherwise reloads the stored settings and applies them.
void TfrmMain::FormShow() {
    if (!FSettingsForm)
        return;
    FSettingsForm->LoadSettings();
    ApplySettingsFromSettingsForm();
}

void TfrmMain::FormDestroy() {
    if (FDestroyed)
        return;
    FDestroyed = true;
    SaveLayout();
}

void TfrmMain::SaveLayout() {
    SaveFormLayout(SettingsFilePath(),
                   {this, ui.lvItems, FListHeight, FHotkeyColumnWidth, FSelectionCopyHintShown});
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Spontaneous shows come from the window system, such as restoring from minimised; only the
    // program's own show calls apply the list height and settings.
    if (!AEvent->spontaneous()) {
        ApplyListHeight();
        FormShow();
    }
}

// The list gets its stored height once the splitter knows its own; the pane takes the rest.
void TfrmMain::ApplyListHeight() {
    // FListHeight is used once and then zeroed, so later shows keep the splitter where the user
    // left it.
    if (FListHeight <= 0)
        return;
    // Activating the layout first gives the splitter real sizes. If the total is still zero, it is
    // left alone.
    layout()->activate();
    const QList<int> sizes = ui.Splitter1->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // For example, a stored 200 in a splitter totalling 500 gives the list 200 and the pane 300; a
    // stored 600 gives 600 and 0.
    if (sizes.size() == 2 && total > 0)
        ui.Splitter1->setSizes({FListHeight, qMax(0, total - FListHeight)});
    FListHeight = 0;
}

void TfrmMain::BringToFront() {
    // Clearing only the minimised bit keeps a maximised window maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // The request the window manager follows even when another program has the focus.
    if (FPlatform.Windows)
        FPlatform.Windows->ActivateWindow(TWindowId(winId()));
    if (ui.edtFilter->isVisible())
        ui.edtFilter->setFocus();
}

void TfrmMain::SetRecording(bool AOn) {
    FSettings.ClipboardMonitoring = AOn;
    if (FWatcher) {
        if (AOn)
            FWatcher->StartWatching();
        else
            FWatcher->StopWatching();
    }
    Q_EMIT RecordingChanged(AOn);
}

void TfrmMain::WatcherNewClip(const TCapturedClip& Clip) {
    // A recorded Id of 0 is treated as nothing stored, so no skipped-part note is kept for it.
    const TRecordedClip recorded = FRecordingGuard->Record(Clip, FSettings);
    if (recorded.Id != 0 && Clip.FormatSkipped)
        FClipSizeLimit.NoteSkippedPart(recorded.Path, recorded.Id);
    // Only a clip that lands in the shown category refills the list.
    if (recorded.InCurrentCategory)
        ReloadItems();
    Q_EMIT ClipHandled();
}

TClipboardOwner TfrmMain::ClipboardOwner() const {
    // The window's address serves as the owner token passed with the clips this window puts on the
    // clipboard.
    return reinterpret_cast<TClipboardOwner>(this);
}

// ---- the clip list ----

void TfrmMain::ReloadItems() {
    RegisterAllHotkeys(); // first, so the list shows the hotkeys the pass leaves
    const QString filter = ui.edtFilter->text();
    // An edit in progress keeps its clip selected across the refill.
    const qint64 editing = FClipEditing->IsEditing() ? FClipEditing->EditingClipId() : 0;
    // The edited clip takes precedence over the current selection when choosing what to select
    // after the refill.
    const qint64 previous = editing != 0 ? editing : SelectedClipId();
    // Selections made during the refill and the reselection below count as internal, so
    // lvItemsSelectItem neither copies to the clipboard nor shows the tip.
    TFlagGuard internal(FInternalSelecting);
    {
        // Repainting resumes and the columns are fitted even when reading fails.
        ui.lvItems->setUpdatesEnabled(false);
        struct TResume {
            TfrmMain* W;
            ~TResume() {
                W->ui.lvItems->setUpdatesEnabled(true);
                W->FitColumnsAfterRebuild();
            }
        } resume{this};
        FListModel->Rebuild(filter, previous);
    }
    // The edited clip counts as hidden only when it still exists but is not in the filtered model.
    // A deleted one falls to SelectItemById, which finds no row and calls ShowPreview(0), and that
    // ends the edit.
    const bool editedClipHidden =
        editing != 0 && FListModel->RowOf(editing) < 0 && FData.ClipExists(editing);
    if (editedClipHidden) {
        // the search hides the clip being edited: the edit goes on without a selection
    } else if (previous != 0)
        SelectItemById(previous);
    else if (FListModel->rowCount() > 0)
        SelectItemById(FListModel->IdAt(0));
    else
        ShowPreview(0);
    UpdateClipButtons();
}

qint64 TfrmMain::SelectedClipId() const {
    const QModelIndexList rows = ui.lvItems->selectionModel()->selectedRows();
    // Only the first selected row counts, and no selection gives 0, which stands for no clip
    // throughout.
    return rows.isEmpty() ? 0 : FListModel->IdAt(rows.first().row());
}

void TfrmMain::SelectItemById(qint64 AId) {
    // An id of 0, or one missing from the filtered model, clears the preview but leaves the
    // selection as it was.
    const int row = AId != 0 ? FListModel->RowOf(AId) : -1;
    if (row >= 0) {
        const QModelIndex index = FListModel->index(row, 0);
        // If this changes the selection, lvItemsSelectItem previews the clip first. The
        // ShowPreview call below then returns early, unless the file changed or that preview
        // failed outside a refill.
        ui.lvItems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        ui.lvItems->scrollTo(index);
        ShowPreview(AId);
    } else {
        ShowPreview(0);
    }
    UpdateClipButtons();
}

void TfrmMain::UpdateClipButtons() {
    const QModelIndexList rows = ui.lvItems->selectionModel()->selectedRows();
    const bool selected = !rows.isEmpty();
    // New is always possible; the other buttons need a selection.
    ui.btnNew->setEnabled(true);
    for (QToolButton* b :
         {ui.btnRenameClip, ui.btnSetHotkey, ui.btnPasteToActiveWindow, ui.btnDelete, ui.btnPin})
        b->setEnabled(selected);
    ui.btnMoveUp->setEnabled(false);
    ui.btnMoveDown->setEnabled(false);
    if (selected) {
        const int position = rows.first().row();
        // Up needs a row above and down a row below: the last of 5 rows (position 4) enables only
        // up.
        ui.btnMoveUp->setEnabled(position > 0);
        ui.btnMoveDown->setEnabled(position < FListModel->rowCount() - 1);
    }
}

void TfrmMain::edtFilterChange() {
    // Each keystroke refills the whole list; ShowPreview's unchanged-clip check keeps the selected
    // clip from being drawn again.
    ReloadItems();
}

bool TfrmMain::edtFilterKeyDown(int AKey, Qt::KeyboardModifiers AModifiers) {
    // Up or Down moves the focus to a non-empty list and is consumed. Other keys go to
    // edtFilterEnter, whose result decides whether the box still sees the key.
    if ((AKey == Qt::Key_Down || AKey == Qt::Key_Up) && FListModel->rowCount() > 0) {
        ui.lvItems->setFocus();
        return true;
    }
    return FPastePath->edtFilterEnter(AKey, AModifiers);
}

bool TfrmMain::eventFilter(QObject* AObject, QEvent* AEvent) {
    // Every resize of the list refits the columns, and the event is still passed on.
    if (AObject == ui.lvItems && AEvent->type() == QEvent::Resize)
        FormResize();
    if (AObject == ui.edtFilter && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (edtFilterKeyDown(key->key(), key->modifiers()))
            return true;
    }
    if (AObject == ui.lvItems && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Keys on the list go to the paste path first; keys it leaves unhandled reach the list.
        if (FPastePath->lvItemsKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(AObject, AEvent);
}

void TfrmMain::chSearchBarClick() {
    // Hiding the box keeps its text, which goes on filtering at every rebuild.
    ui.edtFilter->setVisible(ui.chSearchBar->isChecked());
    if (ui.chSearchBar->isChecked())
        ui.edtFilter->setFocus();
}

// ---- columns ----

int TfrmMain::ScrollBarWidth() const {
    // The scroll bar's width as the list's style draws it, passed to the column fitting.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui.lvItems);
}

void TfrmMain::FitColumnsAfterRebuild() {
    QHeaderView* header = ui.lvItems->header();
    // The free function of the same name computes both widths from the list's inner width, the
    // scroll bar, and the current and stored hotkey widths.
    const TColumnWidths widths =
        ::FitColumnsAfterRebuild(ui.lvItems->contentsRect().width(), ScrollBarWidth(),
                                 header->sectionSize(1), FHotkeyColumnWidth);
    header->resizeSection(1, widths.Hotkey);
    header->resizeSection(0, widths.Clips);
}

void TfrmMain::FormResize() {
    QHeaderView* header = ui.lvItems->header();
    // This uses the same inputs as after a refill, but the resize rules; it is called from this
    // window's resizes and, through eventFilter, from the list's.
    const TColumnWidths widths =
        FitColumnsOnResize(ui.lvItems->contentsRect().width(), ScrollBarWidth(),
                           header->sectionSize(1), FHotkeyColumnWidth);
    header->resizeSection(1, widths.Hotkey);
    header->resizeSection(0, widths.Clips);
}

void TfrmMain::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    FormResize();
}

// ---- selection and preview ----

void TfrmMain::lvItemsSelectItem(const QItemSelection& ASelected, const QItemSelection&) {
    if (ASelected.isEmpty()) {
        UpdateClipButtons(); // the preview keeps showing the last clip
        return;
    }
    // Only the first newly selected index counts.
    const qint64 id = FListModel->IdAt(ASelected.indexes().first().row());
    // The user's selection reads the clip once, for the preview and the clipboard both; when
    // that read fails, each reads and reports on its own.
    TClipRow row;
    bool read = false;
    // A refill's reselection does not read the clip here. The preview reads it itself or returns
    // early for a clip already shown, and nothing is copied to the clipboard.
    if (!FInternalSelecting) {
        try {
            read = FData.ReadClip(id, row);
        } catch (const std::exception&) {
        }
    }
    // A null row makes ShowPreview read the clip on its own.
    ShowPreview(id, read ? &row : nullptr);
    if (!FInternalSelecting) {
        if (read)
            CopyClipRowToClipboard(row, *FPlatform.Clipboard, FWatcher, ClipboardOwner(),
                                   FSettings.PasteAsPlainText);
        else
            CopyClipToClipboard(id);
        // The tip comes only after the user's own selection, and only once while
        // FSelectionCopyHintShown stays true; that flag is saved with the layout.
        ShowSelectionTipOnce();
    }
    UpdateClipButtons();
}

void TfrmMain::ShowSelectionTipOnce() {
    if (FSelectionCopyHintShown)
        return;
    FSelectionCopyHintShown = true;
    ShowMessage(
        this, TMessageKind::Information,
        Translate("Tip:") + QStringLiteral("\r\n\r\n") +
            Translate("Selecting an item in the list automatically copies it to the clipboard.") +
            QStringLiteral("\r\n") +
            Translate("Double-click it or press Enter to paste it into the active window."));
}

bool TfrmMain::CopyClipToClipboard(qint64 AId) {
    return ::CopyClipToClipboard(FData, *FPlatform.Clipboard, FWatcher, ClipboardOwner(), AId,
                                 FSettings.PasteAsPlainText);
}

void TfrmMain::RedrawPreview(qint64 AId) {
    // Zeroing the shown id defeats ShowPreview's unchanged-clip check, so the pane is drawn anew.
    FPreviewedId = 0;
    ShowPreview(AId);
}

void TfrmMain::ShowPreview(qint64 AId, const TClipRow* ARow) {
    // Any other id, 0 included, ends the edit through EndSilently before the preview changes.
    if (FClipEditing->IsEditing()) {
        if (AId == FClipEditing->EditingClipId()) {
            ui.pnlPreviewHost->show(); // the editor keeps the user's text
            UpdateClipButtons();
            return;
        }
        FClipEditing->EndSilently();
        FPreviewedId = 0; // the editor took the place of what was shown
    }
    if (AId == 0) {
        FPreviewedId = 0;
        FPreviewPane->ShowNothing();
        ui.pnlPreviewHost->hide();
        ui.btnPin->setEnabled(false);
        ui.btnDelete->setEnabled(false);
        UpdateClipButtons();
        return;
    }
    ui.btnPin->setEnabled(true);
    ui.btnDelete->setEnabled(true);
    ui.pnlPreviewHost->show();
    // A clip already shown from an unchanged file is not drawn again (a keystroke in the
    // search box rebuilds the list but leaves the selected clip as it is); one that could not
    // be shown is tried again, and its error reported again, whenever the user selects it.
    const qint64 stamp = FData.Connection().ChangeStamp();
    const QString path = FData.Connection().Path();
    if (AId == FPreviewedId && stamp == FPreviewedStamp && path == FPreviewedPath &&
        (FInternalSelecting || !FPreviewFailed)) {
        UpdateClipButtons();
        return;
    }
    FPreviewedId = AId;
    FPreviewedStamp = stamp;
    FPreviewedPath = path;
    FPreviewFailed = true; // until the pane has shown it
    TClipRow read;
    try {
        // A row handed in by lvItemsSelectItem is used as it is; without one the clip is read
        // here, and a false read shows the empty pane.
        if (!ARow && FData.ReadClip(AId, read))
            ARow = &read;
        if (ARow) {
            FPreviewPane->ShowRow(*ARow); // RTF at the pane's width, drawn again when it changes
            if (const QString note = FClipSizeLimit.Note(path, AId); !note.isEmpty())
                FPreviewPane->AddInfoNote(note);
        } else {
            FPreviewPane->ShowEmpty();
        }
        // This is reached only when nothing threw, so an error leaves FPreviewFailed set for the
        // check above.
        FPreviewFailed = false;
    } catch (const std::exception& e) {
        // Reported here, so the selection that asked for the preview still completes.
        ShowMessage(this, TMessageKind::Error, QString::fromUtf8(e.what()));
    }
    UpdateClipButtons();
}

// ---- settings and hotkeys ----

void TfrmMain::CreateSettingsForm() {
    // The dialog is made once and reused; until then FSettingsForm is null, which FormShow,
    // ApplySettingsFromSettingsForm and the label update check.
    FSettingsForm = new TfrmSettings(FPlatform.Keyboard, this);
    // The label follows the dialog while the user edits; once it closes, the settings in force.
    connect(FSettingsForm, &TfrmSettings::HotkeyOptionChanged, this,
            [this](bool AUse, TShortCut AShortCut) {
                ui.Label1->setText(
                    MinimizeRestoreHotkeyLabelText(AUse, AShortCut, FPlatform.Keyboard));
            });
    connect(FSettingsForm, &TfrmSettings::SettingsSaved, this,
            &TfrmMain::ApplySettingsFromSettingsForm);
    connect(FSettingsForm, &QDialog::finished, this, &TfrmMain::UpdateMinimizeRestoreHotkeyLabel);
    connect(FSettingsForm, &TfrmSettings::LanguageChanged, this, &TfrmMain::TranslateInterface);
    UpdateMinimizeRestoreHotkeyLabel();
}

void TfrmMain::btnSettingsClick() {
    FSettingsForm->LoadSettings();
    FSettingsForm->exec();
}

void TfrmMain::ApplySettingsFromSettingsForm() {
    if (!FSettingsForm)
        return;
    // The settings are taken first, because the size limit, recording, the hotkey pass and the
    // label all read FSettings or the settings file afterwards.
    FSettings = FSettingsForm->SavedValues();
    FClipSizeLimit.Apply(*FPlatform.Clipboard, SettingsFilePath());
    SetRecording(FSettings.ClipboardMonitoring);
    FLastHotkeyPassComplete = false; // the pass runs again whatever it saw before
    ReloadItems();                   // with the pass, which may clear hotkeys the list shows
    UpdateMinimizeRestoreHotkeyLabel();
    // Once per application of the settings; a refill never repeats it.
    if (FMinimizeRestoreRefused)
        ShowMessage(this, TMessageKind::Warning,
                    Translate("Unable to register the minimize/restore hotkey because it is "
                              "already used by another application."));
}

void TfrmMain::TranslateInterface() {
    ui.SetTexts();
    FListModel->RetranslateHeaders();
    FPreviewPane->TranslateTexts();
    UpdateMinimizeRestoreHotkeyLabel();
}

void TfrmMain::UpdateMinimizeRestoreHotkeyLabel() {
    if (!FSettingsForm) {
        ui.Label1->clear();
        return;
    }
    ui.Label1->setText(
        MinimizeRestoreHotkeyLabelText(FSettings.UseHotkeyToMinimizeAndRestoreProgram,
                                       FSettings.HotKeyToMinimizeAndRestore, FPlatform.Keyboard));
}

void TfrmMain::RegisterAllHotkeys() {
    // The pass is skipped until FormCreate has made FClipHotkeys, and while no data file is open.
    if (!FClipHotkeys || !FData.IsOpen())
        return;
    const TMinimizeRestoreHotkey minimizeRestore = MinimizeRestoreHotkeyOf(FSettings);
    // The pass depends only on the data file, its change stamp and the minimize/restore
    // combination.
    THotkeyPassInputs inputs{
        FData.Connection().Path(), FData.Connection().ChangeStamp(),
        MakeHotkeyCombo(minimizeRestore.Modifiers, minimizeRestore.VirtualKey)};
    if (FLastHotkeyPassComplete && inputs == FLastHotkeyPass)
        return; // nothing the pass reads has changed: the registrations stand
    const THotkeyPassResult result = FClipHotkeys->RegisterAllHotkeys(minimizeRestore);
    FMinimizeRestoreRefused = result.MinimizeRestoreRefused;
    FListModel->SetInactiveHotkeys(result.TakenClips);
    inputs.Stamp = FData.Connection().ChangeStamp(); // the pass may have cleared hotkeys
    FLastHotkeyPass = inputs;
    // A pass that found clips with taken hotkeys is not complete, so the next refill runs it again
    // even with equal inputs, and a key since freed can then be registered.
    FLastHotkeyPassComplete = result.TakenClips.isEmpty();
}

void TfrmMain::btnSetHotkeyClick() {
    const qint64 id = SelectedClipId();
    // Without a selection there is no clip to give a hotkey.
    if (id == 0)
        return;
    quint32 modifiers = 0;
    quint32 key = 0;
    QString text;
    // A cancelled dialog changes nothing. Otherwise the hotkey is stored, the list is refilled so
    // its hotkey column shows it, and the clip is selected again.
    if (!EditClipHotkey(this, FData, FPlatform.Keyboard, id, modifiers, key, text))
        return;
    FData.SetClipHotkey(id, int(modifiers), int(key), text);
    ReloadItems();
    SelectItemById(id);
}
