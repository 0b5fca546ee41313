#pragma once

#include "capture/CapturedClip.h"
#include "platform/Clipboard.h"
#include "platform/Platform.h"
#include "ui/AppSettings.h"
#include "ui/ClipSizeLimit.h"
#include "ui/MainWindowUi.h"

#include <QWidget>

#include <functional>
#include <memory>

class QItemSelection;
class TCategoryCommands;
class TClipCommands;
class TClipEditing;
class TClipHotkeys;
class TClipListModel;
class TClipListSource;
class TClipWatcher;
class THotkeyManager;
class TPastePath;
class TRecordingGuard;
class TfrmSettings;
class TPreviewPane;
struct TClipRow;
class TdmData;

// The main window: hosts the clip list with its search box, the preview pane, the category box
// and the command buttons, and records every clip the watcher announces into the current
// category. The list, the layout, the preview and the clipboard writing live in their own
// helpers beside this class.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    TfrmMain(TdmData& AData, const TPlatform& APlatform, QWidget* AParent = nullptr);
    ~TfrmMain() override;

    TMainWindowUi ui;

    // The settings in force: the saved ones once applied (at the first showing and by the
    // settings dialog's Close button); before that every option is off.
    const TAppSettings& Settings() const { return FSettings; }
    // Puts the settings dialog's saved values into force: recording, hotkeys (warning once when
    // another application holds the minimise/restore hotkey) and the bottom label.
    void ApplySettingsFromSettingsForm();
    // Reads the saved settings into the settings dialog and puts them in force; the first
    // showing does it, and a start without showing the window calls it instead.
    void FormShow();
    // The bottom label names the minimise/restore hotkey in force.
    void UpdateMinimizeRestoreHotkeyLabel();
    // Registers the program's and the current category's hotkeys anew (every list refill).
    void RegisterAllHotkeys();
    void btnSetHotkeyClick();
    void btnSettingsClick();
    // Captions, hints and column headers in the current language, then the hotkey label.
    void TranslateInterface();

    void ReloadItems();
    qint64 SelectedClipId() const;
    void SelectItemById(qint64 AId);
    void UpdateClipButtons();
    // Shows a clip in the preview pane (0: hides the pane). While a clip is edited, a preview
    // of that clip leaves the editor as it is, and any other ends the edit silently.
    // ARow: the clip's row when the caller has read it already.
    void ShowPreview(qint64 AId, const TClipRow* ARow = nullptr);
    // Shows the clip again even when the pane already shows it.
    void RedrawPreview(qint64 AId);
    bool CopyClipToClipboard(qint64 AId);
    void WatcherNewClip(const TCapturedClip& Clip);

    TClipWatcher* Watcher() const { return FWatcher; }
    TPreviewPane* PreviewPane() const { return FPreviewPane; }
    TClipListModel* ListModel() const { return FListModel; }
    TfrmSettings* SettingsForm() const { return FSettingsForm; }
    TPastePath* PastePath() const { return FPastePath; }
    THotkeyManager* Hotkeys() const { return FHotkeys; }
    TRecordingGuard* RecordingGuard() const { return FRecordingGuard; }
    TClipListSource* ListSource() const { return FListSource.get(); }
    TClipEditing* ClipEditing() const { return FClipEditing.get(); }
    TClipCommands* ClipCommands() const { return FClipCommands.get(); }
    TCategoryCommands* CategoryCommands() const { return FCategoryCommands.get(); }
    int HotkeyColumnWidth() const { return FHotkeyColumnWidth; }
    bool SelectionCopyHintShown() const { return FSelectionCopyHintShown; }

    // Brings the window to the front from hidden or minimised, with the search box focused.
    void BringToFront();
    // Writes the window's layout to settings.ini, as closing the window does.
    void SaveLayout();
    // Starts or stops recording, leaving every other setting in force as it is.
    void SetRecording(bool AOn);

Q_SIGNALS:
    // Recording was turned on or off (also when the settings are applied).
    void RecordingChanged(bool AOn);
    // A clipboard change was handled (recorded, or turned away by the settings).
    void ClipHandled();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void ApplyListHeight();
    void FitColumnsAfterRebuild();
    void edtFilterChange();
    bool edtFilterKeyDown(int AKey, Qt::KeyboardModifiers AModifiers);
    void chSearchBarClick();
    void lvItemsSelectItem(const QItemSelection& ASelected, const QItemSelection& ADeselected);
    void ShowSelectionTipOnce();
    void CreateSettingsForm();
    TClipboardOwner ClipboardOwner() const;
    int ScrollBarWidth() const;

    TdmData& FData;
    TPlatform FPlatform;
    TClipWatcher* FWatcher = nullptr;
    THotkeyManager* FHotkeys = nullptr;
    std::unique_ptr<TClipHotkeys> FClipHotkeys;
    TPastePath* FPastePath = nullptr;
    TRecordingGuard* FRecordingGuard = nullptr; // opens category files, stores copied clips
    TfrmSettings* FSettingsForm = nullptr;
    TAppSettings FSettings = TAppSettings::NoneApplied();
    // What the last hotkey pass saw; a refill over the same file and options repeats it only
    // when some clip's combination was taken by another application.
    struct THotkeyPassInputs {
        QString Path;
        qint64 Stamp = -1;
        quint32 MinimizeRestoreCombo = 0;
        bool operator==(const THotkeyPassInputs&) const = default;
    } FLastHotkeyPass;
    bool FLastHotkeyPassComplete = false;
    bool FMinimizeRestoreRefused = false; // by the last pass
    TPreviewPane* FPreviewPane = nullptr;
    TClipSizeLimit FClipSizeLimit;
    TClipListModel* FListModel = nullptr;
    std::unique_ptr<TClipListSource> FListSource;
    std::unique_ptr<TClipEditing> FClipEditing;
    std::unique_ptr<TClipCommands> FClipCommands;
    std::unique_ptr<TCategoryCommands> FCategoryCommands;
    bool FInternalSelecting = false;
    bool FSelectionCopyHintShown = false;
    int FHotkeyColumnWidth = 0;
    int FListHeight = 0;     // the stored list height, applied when the window is first laid out
    qint64 FPreviewedId = 0; // the clip the pane shows, 0 when none
    qint64 FPreviewedStamp = -1; // the file's change stamp when it was shown
    QString FPreviewedPath;      // and the file
    bool FPreviewFailed = false; // the pane could not show that clip
    bool FDestroyed = false;
};
