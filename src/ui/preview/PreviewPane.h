#pragma once

#include <QString>
#include <QWidget>

#include "store/ClipRow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TElidedLabel;
class TScaledImageView;
class TWebPreview;

// The preview pane: the selected clip as text (memoPreview), as a picture (imgPreview), or
// rendered as HTML by a web view that is created on the first HTML or RTF preview
// (FEdgeBrowser); RTF is drawn into a picture that the web view shows. Under them pnlInfo
// carries the information line and the edit buttons. At most one of memo, picture and web
// view is visible at a time.
//
// The web view runs no script and its page cannot read other local files or remote
// addresses. What it shows always comes from the preview file, one file at a time in the
// temporary folder. Its browser engine runs in a helper process (see TWebPreview); where the
// engine cannot start, HTML and RTF clips are shown as text under a short note.
//
// The main window reads the row, shows and hides the pane, and owns the editing commands;
// the pane keeps the editing flag only to set the buttons.
class TPreviewPane : public QWidget {
    Q_OBJECT
public:
    enum class TShownControl { None, Text, Image, Browser };

    explicit TPreviewPane(QWidget* AParent = nullptr);
    ~TPreviewPane() override;

    // Shows a row by its kind with its information line and edit buttons. RTF is laid out at
    // AWrapWidth. Throws std::runtime_error when an image row's picture is not a valid PNG (the
    // pane stays empty) and when the preview file cannot be replaced.
    void ShowRow(const TClipRow& ARow, int AWrapWidth);
    // The same, with RTF laid out at the pane's own width: a pane that is not shown yet draws
    // the picture when it is first shown, and once its width has changed and stayed for
    // RedrawDelayMs the picture is drawn again at the new width.
    void ShowRow(const TClipRow& ARow);
    static constexpr int RedrawDelayMs = 200;
    // The width the RTF picture on show was drawn at; -1 when none is drawn.
    int RtfDrawnWidth() const { return FRtf.DrawnWidth; }
    // Adds a note to the end of the information line of the row shown.
    void AddInfoNote(const QString& ANote);
    // No clip: everything cleared, the edit buttons hidden.
    void ShowNothing();
    // The row is gone: empty content and an empty information line.
    void ShowEmpty();

    void HidePreviewControls();
    // Read-only text; lines end at CR LF, CR or LF.
    void ShowTextPreview(const QString& AText);
    void EnsureEdgeBrowser();
    void NavigatePendingHtml();
    // Captions and visibility of the edit buttons for a clip kind, -1 for no clip.
    void UpdateEditButtons(int AKind);
    // Captions and screen-reader names in the current language (the edit button's caption as
    // the editing state asks).
    void TranslateTexts();

    // While editing, the editor stays as it is whatever the pane's width does.
    void SetEditing(bool AEditing);
    bool IsEditing() const { return FIsEditingClip; }

    QString InfoLine() const;
    void SetInfoLine(const QString& AText);
    const QString& PendingHtml() const { return FPendingHtml; }
    const QString& PendingHtmlFileName() const { return FPendingHtmlFileName; }
    TShownControl ShownControl() const;
    TWebPreview* EdgeBrowser() const { return FEdgeBrowser; }
    // Shown above the text when formatted clips cannot be rendered.
    bool IsUnavailableNoteShown() const;

    QPlainTextEdit* memoPreview;
    TScaledImageView* imgPreview;
    QWidget* pnlInfo;
    TElidedLabel* lblInfo; // the whole information line, cut to the pane's width
    QPushButton* btnEdit_Apply;
    QPushButton* btnCancelEditing;
    QLabel* lblNote;

Q_SIGNALS:
    // The web view finished loading the preview file (AOk false when it could not).
    void HtmlPreviewLoaded(bool AOk);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void ShowRowAt(const TClipRow& ARow, int AWrapWidth, bool AFollowWidth);
    void PutText(const QString& AText);
    void PutHtml(const QString& AHtml);
    void DrawRtf(int AWidth);
    void RedrawRtfIfWidthChanged();
    void ClearPreview();
    void EdgeBrowserCreateWebViewCompleted();
    void ReplacePreviewFile();
    void ShowFallbackText();

    QWidget* FContent;
    TWebPreview* FEdgeBrowser = nullptr;
    // The shown clip's plain text: shown for HTML and RTF when the browser engine cannot run,
    // and when the formatted part is blank.
    QString FFallbackText;
    bool FWebViewReady = false;
    QString FPendingHtml;
    QString FPendingHtmlFileName;
    bool FIsEditingClip = false;
    // The RTF clip on show, kept to draw it again at another width.
    struct TRtfOnShow {
        QByteArray Bytes;
        bool FollowsWidth = false;
        bool Waiting = false; // not drawn yet: the pane was not shown
        int DrawnWidth = -1;
    } FRtf;
    QTimer* FRedrawTimer;
};
