/*
 * Decides where captured clips are stored and keeps the user told when that fails. Opened takes
 * the result of opening a category file, chooses a recording target and sets the write problem. It
 * then refreshes a label at the top of the window and warns once when the file is not fully
 * writable. Record rechecks the open file and writes each clip into the current category or a
 * "Default Category" store opened on first need. It then clears or sets the write problem by the
 * outcome. FCurrent, FDefaultOpening, FWriteProblem and the label's text are the state that every
 * method keeps in step.
 */
#include "ui/RecordingGuard.h"

#include "i18n/translation.h"
#include "store/uData.h"
#include "ui/AppSettings.h"
#include "ui/Messages.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QWidget>

namespace {

using TState = TCategoryOpening::TState;

// Gives one sentence per problem; None and Other share the general sentence.
QString ReasonText(TStoreProblem AProblem) {
    switch (AProblem) {
    case TStoreProblem::Damaged:
        return Translate("The file is damaged or is not a Stashwell clip file.");
    case TStoreProblem::NoAccess:
        return Translate("Stashwell is not allowed to read it.");
    case TStoreProblem::ReadOnlyFile:
        return Translate("The file is read-only.");
    case TStoreProblem::ReadOnlyFolder:
        return Translate("Its folder cannot be written to.");
    case TStoreProblem::DiskFull:
        return Translate("The disk is full.");
    case TStoreProblem::InUse:
        return Translate("Another program is using it.");
    case TStoreProblem::None:
    case TStoreProblem::Other:
        break;
    }
    return Translate("It could not be read or written.");
}

// A file that was read but refused a write may take the next one (space freed, permissions
// mended); a file opened read-only or only read into memory takes none.
bool MayTakeClipsLater(const TCategoryOpening& AOpening) {
    // For example, ReadOnly with DiskFull gives true, while ReadOnly with ReadOnlyFile gives
    // false. Any state other than ReadOnly gives false.
    return AOpening.State == TState::ReadOnly && AOpening.Problem != TStoreProblem::ReadOnlyFile;
}

QString Shown(const QString& APath) {
    // Shows the path with the platform's separators, such as backslashes on Windows.
    return QDir::toNativeSeparators(APath);
}

QString WithErrorText(const QString& AText, const QString& AErrorText) {
    // The error text follows after a blank line; an empty error text leaves the text unchanged.
    return AErrorText.isEmpty() ? AText : AText + QStringLiteral("\n\n") + AErrorText;
}

} // namespace

TRecordingGuard::TRecordingGuard(QWidget* AWindow, TdmData& AData)
    : QObject(AWindow), FWindow(AWindow), FData(AData) {
    FMark = new QLabel(AWindow);
    FMark->setObjectName(QStringLiteral("lblRecordingStatus"));
    FMark->setWordWrap(true);
    FMark->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FMark->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4300; border: 1px "
                                        "solid #e0b84c; border-radius: 3px; padding: 4px; }"));
    FMark->setAccessibleName(Translate("Recording status"));
    FMark->hide();
    // The label goes first in the window's layout only when that layout is a box layout; otherwise
    // it stays an unplaced child.
    if (auto* layout = qobject_cast<QBoxLayout*>(AWindow->layout()))
        layout->insertWidget(0, FMark);
}

TRecordingGuard::~TRecordingGuard() = default;

void TRecordingGuard::OpenStartupCategory() {
    Opened(OpenCategoryFile(FData, TdmData::DefaultDBPath(), true));
}

void TRecordingGuard::OpenCategory(const QString& ACategory) {
    const QString path = TdmData::CategoryDBPath(ACategory);
    // The name is set before the file opens. The third argument is true exactly when the path is
    // the default one, as at startup.
    FData.SetCategoryName(TdmData::CategoryNameOf(ACategory));
    Opened(OpenCategoryFile(FData, path, path == TdmData::DefaultDBPath()));
}

// Where new clips go: the current category, else "Default Category"; none when neither can
// take them.
TdmData* TRecordingGuard::RecordingTarget() {
    // The current category serves while it takes clips, or while it may take them again after a
    // refused write.
    if (FCurrent.TakesClips() || MayTakeClipsLater(FCurrent))
        return &FData;
    // When the current file already is the default one, no second store of it is opened.
    if (FCurrent.Path == TdmData::DefaultDBPath())
        return nullptr;
    // Opened once on first need, then kept until a reset drops it.
    if (!FDefault) {
        FDefault = std::make_unique<TdmData>();
        FDefaultOpening = OpenCategoryFile(*FDefault, TdmData::DefaultDBPath(), true);
    }
    if (FDefaultOpening.TakesClips() || MayTakeClipsLater(FDefaultOpening))
        return FDefault.get();
    return nullptr;
}

void TRecordingGuard::FollowOpenFile() {
    // Returns when no file is open or the open file is still the one last seen. A file changed
    // outside OpenCategory resets all state below.
    if (!FData.IsOpen() || FData.Connection().Path() == FOpenedName)
        return;
    FCurrent = TCategoryOpening();
    FCurrent.Path = FOpenedName = FData.Connection().Path();
    // A connection opened read-only counts as ReadOnlyFile, so MayTakeClipsLater stays false for
    // it.
    if (FData.Connection().IsReadOnly()) {
        FCurrent.State = TState::ReadOnly;
        FCurrent.Problem = TStoreProblem::ReadOnlyFile;
    }
    // Dropped here; RecordingTarget opens it again when needed.
    FDefault.reset();
    FWriteProblem = TStoreProblem::None;
    UpdateMark();
}

void TRecordingGuard::Opened(const TCategoryOpening& AOpening) {
    FCurrent = AOpening;
    // Remembered so that the next FollowOpenFile sees no change of file.
    FOpenedName = FData.IsOpen() ? FData.Connection().Path() : QString();
    if (FCurrent.TakesClips() || MayTakeClipsLater(FCurrent))
        FDefault.reset(); // not needed while the current category takes the clips
    TdmData* target = RecordingTarget();
    // With no target this picks FDefaultOpening, but it is only read when a target exists.
    const TCategoryOpening& targetOpening = target == &FData ? FCurrent : FDefaultOpening;
    // No target shows the current file's problem. A target that may take clips later shows its own
    // problem. A target that takes clips shows none.
    if (!target)
        FWriteProblem = FCurrent.Problem;
    else if (MayTakeClipsLater(targetOpening))
        FWriteProblem = targetOpening.Problem;
    else
        FWriteProblem = TStoreProblem::None;
    UpdateMark();
    // A writable file gets no message, only the label update above.
    if (FCurrent.State == TState::Writable)
        return;

    // The warning is built as the file sentence and its reason, a blank line, the state sentence,
    // then the storing sentence.
    QString text =
        Translate("Stashwell could not fully use the clip file \"%1\".").arg(Shown(FCurrent.Path)) +
        u' ' + ReasonText(FCurrent.Problem) + QStringLiteral("\n\n");
    switch (FCurrent.State) {
    case TState::ReadOnly:
        text += Translate("Its clips are shown, but new copies cannot be stored in it now.");
        break;
    case TState::Salvaged:
        text += Translate("The clips that could still be read are shown (%1); the file is left "
                          "unchanged.")
                    .arg(FCurrent.RowsRead);
        break;
    case TState::Replaced:
        text += Translate("The damaged file is kept unchanged as \"%1\". A new \"Default "
                          "Category\" was started with the clips that could still be read (%2).")
                    .arg(Shown(FCurrent.KeptAs))
                    .arg(FCurrent.RowsRead);
        break;
    case TState::Writable:
        break;
    }
    text += u' ';
    // The storing sentence follows the same choice of target as above.
    if (!target)
        text += Translate("New copies are not kept until this is solved.");
    else if (MayTakeClipsLater(targetOpening))
        text += Translate("New copies are not kept while this lasts; Stashwell tries again with "
                          "every copy.");
    else if (target == &FData)
        text += Translate("New copies are kept in it.");
    else
        text += Translate("New copies are kept in \"Default Category\".");
    ShowMessage(FWindow, TMessageKind::Warning, WithErrorText(text, FCurrent.ErrorText));
}

TRecordedClip TRecordingGuard::Record(const TCapturedClip& AClip, const TAppSettings& ASettings) {
    // Runs first, so a file changed outside this class resets the state before a target is chosen.
    FollowOpenFile();
    TRecordedClip recorded;
    TdmData* target = RecordingTarget();
    if (!target)
        return recorded; // the mark says so already
    recorded.Path = target->Connection().Path();
    // The path shown comes from the opening rather than from the connection.
    const QString shownPath = target == &FData ? FCurrent.Path : FDefaultOpening.Path;
    try {
        recorded.Id = target->AddClip(AClip.Kind, AClip.Text, AClip.Html, AClip.HtmlBytes,
                                      AClip.Rtf, AClip.RtfBytes, AClip.FilesText, AClip.PngBytes,
                                      AClip.ImageRawBytes, AClip.ImageRawFormat, false);
        recorded.InCurrentCategory = target == &FData;
        // A store error from pruning goes to the same catch; recorded then keeps the Id already
        // set.
        if (ASettings.AutomaticallyRemoveOldClips)
            target->RemoveOldUnpinnedClipsKeepLast(KeepCountOf(ASettings.KeepOnlyLastClips));
    } catch (const TStoreError& e) {
        WriteFailed(shownPath, e);
        return recorded;
    }
    // A file that refused writes has taken one: it serves as usual again.
    TCategoryOpening& opening = target == &FData ? FCurrent : FDefaultOpening;
    // Only ReadOnly becomes Writable here; Salvaged and Replaced keep their state.
    if (opening.State == TState::ReadOnly) {
        opening.State = TState::Writable;
        opening.Problem = TStoreProblem::None;
    }
    // A successful write hides a write-problem label.
    if (FWriteProblem != TStoreProblem::None) {
        FWriteProblem = TStoreProblem::None;
        UpdateMark();
    }
    return recorded;
}

void TRecordingGuard::WriteFailed(const QString& APath, const TStoreError& AError) {
    // Only the first failure after a success shows a message; later failures only update the label
    // with the newest problem.
    const bool newFailure = FWriteProblem == TStoreProblem::None;
    FWriteProblem = ProblemOf(AError);
    UpdateMark();
    if (!newFailure)
        return; // told already; told again once a write has worked in between
    ShowMessage(
        FWindow, TMessageKind::Warning,
        WithErrorText(
            Translate("Stashwell could not store the copied clip in \"%1\".").arg(Shown(APath)) +
                u' ' + ReasonText(FWriteProblem) + QStringLiteral("\n\n") +
                Translate("New copies are not kept while this lasts; Stashwell "
                          "tries again with every copy. The mark at the top "
                          "of the window stays until a copy is kept again."),
            AError.Message()));
}

void TRecordingGuard::UpdateMark() {
    QString text;
    // A write problem wins. Otherwise a category that cannot take clips gets the Default Category
    // note, and otherwise the empty text hides the label.
    if (FWriteProblem != TStoreProblem::None)
        text = Translate("Copies are not being kept.") + u' ' + ReasonText(FWriteProblem);
    else if (!FCurrent.TakesClips() && !MayTakeClipsLater(FCurrent))
        text = Translate("This category takes no new clips; copies are kept in \"Default "
                         "Category\".");
    FMark->setText(text);
    FMark->setVisible(!text.isEmpty());
}
