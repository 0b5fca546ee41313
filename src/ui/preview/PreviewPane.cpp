/*
 * Shows one clip row in a pane that stacks a read-only text view, a picture view and a web view in
 * one grid cell, with only visibility choosing which is seen. HTML and RTF are written to a single
 * temporary preview file that the web view loads once it reports ready. Where the engine is
 * unavailable, the clip's plain text is shown under a note. RTF drawn at the pane's own width is
 * kept in FRtf so resizes and the first show can draw it again through a single-shot timer. The
 * edit buttons only mirror the editing flag and the clip kind.
 */
#include "ui/preview/PreviewPane.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

#include "capture/CapturedClip.h"
#include "i18n/translation.h"
#include "ui/preview/ElidedLabel.h"
#include "ui/preview/PreviewText.h"
#include "ui/preview/RtfPreview.h"
#include "ui/preview/ScaledImageView.h"
#include "ui/preview/WebPreview.h"

namespace {

// Written ahead of the HTML in the preview file, so the file's bytes are marked as UTF-8.
const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

QString PreviewFilePath() {
    // Milliseconds of the monotonic clock, which counts from the system's start.
    return QDir::tempPath() + QStringLiteral("/mintleaf_html_preview_") +
           QString::number(QDeadlineTimer::current().deadline()) + QStringLiteral(".html");
}

[[noreturn]] void ThrowFileError(const QString& AAction, const QFile& AFile) {
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(AAction, AFile.fileName(), AFile.errorString())
                                 .toStdString());
}

// A button's caption is also the name screen readers announce.
void SetCaption(QPushButton* AButton, const QString& ACaption) {
    AButton->setText(ACaption);
    AButton->setAccessibleName(ACaption);
}

QString UnavailableNote() {
    return Translate("Formatted clips cannot be shown on this system (the browser engine did not "
                     "start); the clip is shown as text.");
}

} // namespace

TPreviewPane::TPreviewPane(QWidget* AParent) : QWidget(AParent) {
    auto* paneLayout = new QVBoxLayout(this);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);

    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setContentsMargins(4, 2, 4, 2);
    lblNote->hide();
    paneLayout->addWidget(lblNote);

    FContent = new QWidget(this);
    auto* contentLayout = new QGridLayout(FContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    memoPreview = new QPlainTextEdit(FContent);
    memoPreview->setReadOnly(true);
    memoPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memoPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    imgPreview = new TScaledImageView(FContent);
    // Both widgets sit in cell (0,0) on top of each other; the web view joins the same cell in
    // EnsureEdgeBrowser.
    contentLayout->addWidget(memoPreview, 0, 0);
    contentLayout->addWidget(imgPreview, 0, 0);
    paneLayout->addWidget(FContent, 1);

    pnlInfo = new QWidget(this);
    auto* infoLayout = new QHBoxLayout(pnlInfo);
    infoLayout->setContentsMargins(4, 2, 2, 2);
    lblInfo = new TElidedLabel(pnlInfo);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnEdit_Apply = new QPushButton(EditCaption(), pnlInfo);
    btnCancelEditing = new QPushButton(CancelCaption(), pnlInfo);
    infoLayout->addWidget(lblInfo, 1);
    infoLayout->addWidget(btnEdit_Apply);
    infoLayout->addWidget(btnCancelEditing);
    paneLayout->addWidget(pnlInfo);

    // Captions are set first, then both buttons stay hidden and disabled until UpdateEditButtons
    // decides from a row's kind.
    TranslateTexts();
    for (QPushButton* button : {btnEdit_Apply, btnCancelEditing}) {
        button->hide();
        button->setEnabled(false);
    }
    HidePreviewControls();

    // Each resize restarts this single-shot timer, so it fires only RedrawDelayMs after the last
    // width change.
    FRedrawTimer = new QTimer(this);
    FRedrawTimer->setSingleShot(true);
    FRedrawTimer->setInterval(RedrawDelayMs);
    connect(FRedrawTimer, &QTimer::timeout, this, &TPreviewPane::RedrawRtfIfWidthChanged);
}

TPreviewPane::~TPreviewPane() = default;

// FRtf is reset and the timer stopped so that a later resize or show cannot redraw the previous
// row's RTF. FPendingHtml and the preview file are kept.
void TPreviewPane::ClearPreview() {
    memoPreview->clear();
    memoPreview->setReadOnly(true);
    imgPreview->Clear();
    lblInfo->SetFullText(QString());
    FRtf = {};
    FRedrawTimer->stop();
    HidePreviewControls();
}

void TPreviewPane::ShowRow(const TClipRow& ARow, int AWrapWidth) {
    ShowRowAt(ARow, AWrapWidth, false);
}

// Passes AFollowWidth true, so the RTF picture tracks the pane's width from then on.
void TPreviewPane::ShowRow(const TClipRow& ARow) {
    ShowRowAt(ARow, width(), true);
}

// Clearing first hides whatever control the previous row used. FFallbackText is set before the
// switch because PutHtml and DrawRtf may fall back to it.
void TPreviewPane::ShowRowAt(const TClipRow& ARow, int AWrapWidth, bool AFollowWidth) {
    ClearPreview();
    QSize imageSize;
    FFallbackText = ClipPlainText(ARow);
    switch (ARow.kind) {
    case ckHtml: {
        // The raw "HTML Format" block is preferred, then the html column, then the plain text when
        // both are blank.
        QString html = ExtractCfHtml(ARow.html_raw);
        if (IsBlank(html))
            html = ARow.html;
        if (!IsBlank(html))
            PutHtml(html);
        else
            PutText(FFallbackText);
        break;
    }
    case ckImage: {
        imgPreview->show();
        const QImage image = QImage::fromData(ARow.image, "PNG");
        // The buttons are updated before throwing; the information line stays empty, as
        // ClearPreview left it.
        if (image.isNull()) {
            UpdateEditButtons(ARow.kind);
            throw std::runtime_error(
                Translate("The clip's picture is not a valid PNG image.").toStdString());
        }
        imgPreview->SetImage(image);
        // Only image rows set a size; other kinds pass an invalid QSize to the information line.
        imageSize = image.size();
        break;
    }
    case ckRtf:
        FRtf.Bytes = ARow.rtf_raw;
        FRtf.FollowsWidth = AFollowWidth;
        // A pane that is not shown has no width of its own yet.
        if (AFollowWidth && !isVisible())
            FRtf.Waiting = true;
        else
            DrawRtf(AWrapWidth);
        break;
    case ckFiles:
        PutText(ARow.files);
        break;
    default:
        PutText(FFallbackText);
        break;
    }
    // Set after the content, so AddInfoNote appends to this line rather than having it
    // overwritten.
    lblInfo->SetFullText(PreviewInfoLine(ARow, imageSize));
    UpdateEditButtons(ARow.kind);
}

// With info "Text • 5 chars • 1 line(s)" and note N the line becomes "Text • 5 chars • 1 line(s) •
// N"; an empty line becomes just N.
void TPreviewPane::AddInfoNote(const QString& ANote) {
    const QString info = lblInfo->FullText();
    lblInfo->SetFullText(info.isEmpty() ? ANote : info + QStringLiteral(" • ") + ANote);
}

// The width is recorded before converting. When the conversion yields blank HTML, the plain text
// is shown, width following stops and DrawnWidth returns to -1, so resizes no longer redraw and
// RtfDrawnWidth reports no picture.
void TPreviewPane::DrawRtf(int AWidth) {
    FRtf.Waiting = false;
    FRtf.DrawnWidth = AWidth;
    const QString html = RtfToPreviewHtml(FRtf.Bytes, FFallbackText, AWidth);
    if (!IsBlank(html)) {
        PutHtml(html);
        return;
    }
    PutText(FFallbackText); // the same at any width
    FRtf.FollowsWidth = false;
    FRtf.DrawnWidth = -1;
}

// Checked again when the timer fires, because the width may have returned to the drawn width
// during the delay.
void TPreviewPane::RedrawRtfIfWidthChanged() {
    if (FRtf.FollowsWidth && (FRtf.Waiting || FRtf.DrawnWidth != width()))
        DrawRtf(width());
}

// A pane still waiting is skipped here because showEvent draws it.
void TPreviewPane::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // Drawn again once the width stays, not at every step of a drag.
    if (FRtf.FollowsWidth && !FRtf.Waiting && FRtf.DrawnWidth != width())
        FRedrawTimer->start();
}

void TPreviewPane::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Draws the picture that ShowRow deferred because the pane had no width of its own yet.
    if (FRtf.FollowsWidth && FRtf.Waiting)
        DrawRtf(width());
}

void TPreviewPane::ShowNothing() {
    ClearPreview();
    UpdateEditButtons(-1);
}

void TPreviewPane::ShowEmpty() {
    ClearPreview();
    // Nothing of a vanished row can be edited.
    UpdateEditButtons(-1);
}

// The web view exists only after the first HTML or RTF preview, hence the null check.
void TPreviewPane::HidePreviewControls() {
    memoPreview->hide();
    imgPreview->hide();
    lblNote->hide();
    if (FEdgeBrowser)
        FEdgeBrowser->hide();
}

// Without turning width following off, a later resize could replace this text with a redrawn RTF
// picture.
void TPreviewPane::ShowTextPreview(const QString& AText) {
    FRtf.FollowsWidth = false; // what is shown now is no RTF picture
    PutText(AText);
}

void TPreviewPane::PutText(const QString& AText) {
    HidePreviewControls();
    memoPreview->setReadOnly(true);
    QString text = AText;
    // CR LF must become LF before lone CRs are replaced; in the other order "a\r\nb" would gain an
    // empty line instead of becoming "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    memoPreview->setPlainText(text);
    memoPreview->show();
}

// The preview file is written, and may throw, before availability is checked, so it exists even
// when the fallback text is shown. When the view is not ready yet,
// EdgeBrowserCreateWebViewCompleted loads the file later.
void TPreviewPane::PutHtml(const QString& AHtml) {
    EnsureEdgeBrowser();
    FPendingHtml = WrapHtmlDocument(AHtml);
    ReplacePreviewFile();
    if (FEdgeBrowser->IsUnavailable()) {
        ShowFallbackText();
        return;
    }
    HidePreviewControls();
    FEdgeBrowser->show();
    FEdgeBrowser->raise();
    // Keeps the information panel above its sibling widgets in stacking order after the web view
    // is raised.
    pnlInfo->raise();
    if (FWebViewReady)
        NavigatePendingHtml();
}

// The previous file is deleted before a new one is written, so at most one preview file exists at
// a time. An empty FPendingHtml writes nothing and leaves the name empty, which makes
// NavigatePendingHtml do nothing.
void TPreviewPane::ReplacePreviewFile() {
    if (!FPendingHtmlFileName.isEmpty()) {
        QFile previous(FPendingHtmlFileName);
        if (previous.exists() && !previous.remove())
            ThrowFileError(Translate("Cannot delete the preview file"), previous);
        FPendingHtmlFileName.clear();
    }
    if (FPendingHtml.isEmpty())
        return;
    QFile file(PreviewFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowFileError(Translate("Cannot write the preview file"), file);
    const QByteArray content = Utf8ByteOrderMark + FPendingHtml.toUtf8();
    // A short write counts as a failure too. The name is recorded only after the file is fully
    // written and closed.
    if (file.write(content) != content.size() || !file.flush())
        ThrowFileError(Translate("Cannot write the preview file"), file);
    file.close();
    FPendingHtmlFileName = file.fileName();
}

// Creates the web view once; later calls return at once.
void TPreviewPane::EnsureEdgeBrowser() {
    if (FEdgeBrowser)
        return;
    FEdgeBrowser = new TWebPreview(FContent);
    FEdgeBrowser->setAccessibleName(Translate("Formatted clip"));
    FEdgeBrowser->hide();
    // FContent's layout is the grid made in the constructor; the view joins cell (0,0) with the
    // memo and the picture.
    static_cast<QGridLayout*>(FContent->layout())->addWidget(FEdgeBrowser, 0, 0);
    connect(FEdgeBrowser, &TWebPreview::Loaded, this,
            [this](bool AOk) { Q_EMIT HtmlPreviewLoaded(AOk); });
    connect(FEdgeBrowser, &TWebPreview::Unavailable, this, [this] {
        // Only a visible view is showing an HTML or RTF clip right now, so only then is the text
        // swapped in.
        if (!FEdgeBrowser->isHidden())
            ShowFallbackText();
    });
    // The view is usable once the event loop has run; the previews wait for that.
    QMetaObject::invokeMethod(
        this, [this] { EdgeBrowserCreateWebViewCompleted(); }, Qt::QueuedConnection);
}

// The browser engine cannot run on this system: the clip's text, under a note that says why.
void TPreviewPane::ShowFallbackText() {
    PutText(FFallbackText);
    lblNote->setText(UnavailableNote());
    lblNote->show();
}

bool TPreviewPane::IsUnavailableNoteShown() const {
    // isHidden reflects an explicit hide regardless of the pane's own visibility, so the answer
    // holds even while the pane is not shown.
    return !lblNote->isHidden();
}

void TPreviewPane::EdgeBrowserCreateWebViewCompleted() {
    FWebViewReady = true;
    // Loads HTML that PutHtml prepared before the view was ready.
    if (!FPendingHtml.isEmpty())
        NavigatePendingHtml();
}

void TPreviewPane::NavigatePendingHtml() {
    // Needs a view, its readiness and a written file; otherwise the call does nothing.
    if (FEdgeBrowser && FWebViewReady && !FPendingHtmlFileName.isEmpty())
        FEdgeBrowser->Load(PreviewFileUrl(FPendingHtmlFileName));
}

void TPreviewPane::TranslateTexts() {
    SetCaption(btnEdit_Apply, FIsEditingClip ? ApplyCaption() : EditCaption());
    SetCaption(btnCancelEditing, CancelCaption());
    memoPreview->setAccessibleName(Translate("Clip text"));
    imgPreview->setAccessibleName(Translate("Clip picture"));
    lblInfo->setAccessibleName(Translate("Clip information"));
    lblNote->setAccessibleName(Translate("Note"));
    // The note's text is replaced only while it is on show; a hidden note gets its text when
    // ShowFallbackText shows it.
    if (!lblNote->isHidden())
        lblNote->setText(UnavailableNote());
    if (FEdgeBrowser)
        FEdgeBrowser->setAccessibleName(Translate("Formatted clip"));
}

void TPreviewPane::UpdateEditButtons(int AKind) {
    btnCancelEditing->setVisible(FIsEditingClip);
    btnCancelEditing->setEnabled(FIsEditingClip);
    // While editing, Apply and Cancel are shown whatever the kind, including -1.
    if (FIsEditingClip) {
        SetCaption(btnEdit_Apply, ApplyCaption());
        btnEdit_Apply->setVisible(true);
        btnEdit_Apply->setEnabled(true);
        return;
    }
    SetCaption(btnEdit_Apply, EditCaption());
    // Only text, HTML and RTF clips can be edited; images, files and -1 leave the Edit button
    // hidden.
    const bool editable = AKind == ckText || AKind == ckHtml || AKind == ckRtf;
    btnEdit_Apply->setVisible(editable);
    btnEdit_Apply->setEnabled(editable);
    pnlInfo->raise();
}

QString TPreviewPane::InfoLine() const {
    return lblInfo->FullText();
}

void TPreviewPane::SetInfoLine(const QString& AText) {
    lblInfo->SetFullText(AText);
}

void TPreviewPane::SetEditing(bool AEditing) {
    // The buttons are not touched here; UpdateEditButtons or TranslateTexts picks up the new flag.
    // Turning width following off stops resizes from redrawing RTF over the editor.
    FIsEditingClip = AEditing;
    if (AEditing) {
        FRtf.FollowsWidth = false;
        FRedrawTimer->stop();
    }
}

TPreviewPane::TShownControl TPreviewPane::ShownControl() const {
    // When more than one control is visible, the first match wins: text, then picture, then web
    // view.
    if (!memoPreview->isHidden())
        return TShownControl::Text;
    if (!imgPreview->isHidden())
        return TShownControl::Image;
    if (FEdgeBrowser && !FEdgeBrowser->isHidden())
        return TShownControl::Browser;
    return TShownControl::None;
}
