/*
 * Carries out the category box and its buttons for the main window: switching, creating, renaming
 * and removing category files. Every successful open ends in ShowCategory, which records
 * FOpenCategory, selects the name in the box with signals blocked, reloads the list and sets the
 * buttons. A failed open goes to Recover, which tries the category shown last, then the default
 * one, and at last leaves the store closed with nothing selected. The box is always changed with
 * its signals blocked, so that cmbCategoryChange does not open a file a second time.
 */
#include "ui/CategoryCommands.h"

#include "capture/CapturedClip.h"
#include "i18n/translation.h"
#include "store/CategoryFiles.h"
#include "store/uData.h"
#include "ui/Prompts.h"
#include "ui/RecordingGuard.h"
#include "ui/preview/PreviewText.h"
#include "ui/uMain.h"

#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>
#include <QToolButton>

#include <exception>

namespace {

const QString DefaultCategory = QStringLiteral("Default Category");

// The exception text is read as UTF-8 so that SQLite messages keep their non-ASCII characters.
QString ReasonOf(const std::exception& AError) {
    return QString::fromUtf8(AError.what());
}

} // namespace

TCategoryCommands::TCategoryCommands(TfrmMain& AWindow, TdmData& AData)
    : FWindow(AWindow), FData(AData) {}

QComboBox* TCategoryCommands::Box() const {
    return FWindow.ui.cmbCategory;
}

void TCategoryCommands::ShowFailure(const QString& ASentence, const QString& AReason) {
    ShowMessage(&FWindow, TMessageKind::Error, ASentence + QStringLiteral("\r\n\r\n") + AReason);
}

// With no matching item the index becomes -1, so nothing appears selected and no change signal
// fires.
void TCategoryCommands::SelectInBox(const QString& AName) {
    const QSignalBlocker quiet(Box());
    for (int i = 0; i < Box()->count(); ++i)
        if (SameCategory(Box()->itemText(i), AName)) {
            Box()->setCurrentIndex(i);
            return;
        }
    Box()->setCurrentIndex(-1);
}

// Rename and remove are enabled only for a selected category that SameCategory does not match with
// the default one.
void TCategoryCommands::UpdateCategoryButtons() {
    const bool other =
        Box()->currentIndex() >= 0 && !SameCategory(Box()->currentText(), DefaultCategory);
    FWindow.ui.btRenameCategory->setEnabled(other);
    FWindow.ui.btRemoveCategory->setEnabled(other);
}

// FOpenCategory is set first, so any later failure recovers to this name.
void TCategoryCommands::ShowCategory(const QString& AName) {
    FOpenCategory = AName;
    FWindow.RecordingGuard()->FollowOpenFile(); // opened here directly, or by the guard itself
    SelectInBox(AName);
    FWindow.ReloadItems();
    UpdateCategoryButtons();
}

// On failure the store is recovered and false is returned; on success the box shows the name the
// store reports, not AName as passed.
bool TCategoryCommands::SwitchTo(const QString& AName, const QString& AFailure) {
    FWindow.ShowPreview(0);
    try {
        // A damaged or read-only file opens as far as it can be read, and says so itself.
        FWindow.RecordingGuard()->OpenCategory(AName);
    } catch (const std::exception& e) {
        ShowFailure(AFailure, ReasonOf(e));
        Recover(FOpenCategory);
        return false;
    }
    ShowCategory(FData.CategoryName());
    return true;
}

// When AName is itself the default category, it is simply tried twice before the store is closed.
void TCategoryCommands::Recover(const QString& AName) {
    for (const QString& name : {AName, DefaultCategory}) {
        try {
            FData.ChangeDatabase(name);
            ShowCategory(FData.CategoryName());
            return;
        } catch (const std::exception&) {
            // the next one, and at last a closed store with nothing selected
        }
    }
    FData.CloseDatabase();
    SelectInBox(QString());
    FWindow.ShowPreview(0);
    UpdateCategoryButtons();
}

void TCategoryCommands::cmbCategoryChange() {
    // An index of -1 arises when the box is cleared or matches nothing, and it opens nothing.
    if (Box()->currentIndex() < 0)
        return;
    SwitchTo(Box()->currentText(), Translate("The category could not be opened."));
}

// Each fault gives its own warning; TooLong fills in the byte limit.
bool TCategoryCommands::AcceptableName(const QString& AName) {
    QString rule;
    switch (CategoryNameFault(AName)) {
    case TCategoryNameFault::None:
        return true;
    case TCategoryNameFault::Empty:
        rule = Translate("A category name cannot be empty.");
        break;
    case TCategoryNameFault::Separator:
        rule = Translate("A category name cannot contain \"/\" or \"\\\".");
        break;
    case TCategoryNameFault::DotName:
        rule = Translate("A category name cannot be \".\" or \"..\".");
        break;
    case TCategoryNameFault::ControlCharacter:
        rule = Translate("A category name cannot contain control characters.");
        break;
    case TCategoryNameFault::TooLong:
        rule = FillFormat(Translate("A category name can be at most %d bytes long."),
                          {MaxCategoryNameBytes});
        break;
    }
    ShowMessage(&FWindow, TMessageKind::Warning, rule);
    return false;
}

void TCategoryCommands::btNewCategoryClick() {
    const std::optional<QString> answer =
        AskName(&FWindow, Translate("New Category"), Translate("Category name:"), QString());
    if (!answer)
        return;
    // The name is trimmed before it is checked, so "  Work " is checked and created as "Work".
    const QString name = TrimClipText(*answer);
    if (!AcceptableName(name))
        return;
    const QString folder = TdmData::CategoriesDir();
    if (!ExistingCategory(folder, name).isEmpty()) {
        ShowMessage(&FWindow, TMessageKind::Warning, Translate("Category already exists."));
        return;
    }
    FWindow.ShowPreview(0);
    try {
        FData.ChangeDatabase(name);
    } catch (const std::exception& e) {
        // The file did not exist before: whatever the failed open left of it goes.
        FData.CloseDatabase();
        QFile::remove(folder + u'/' + name + QStringLiteral(".db"));
        ShowFailure(Translate("The category could not be created."), ReasonOf(e));
        Recover(FOpenCategory);
        return;
    }
    {
        // Added with signals blocked: the file is already open, and ShowCategory selects the new
        // item.
        const QSignalBlocker quiet(Box());
        Box()->addItem(name);
    }
    ShowCategory(name);
}

void TCategoryCommands::btRenameCategoryClick() {
    const int index = Box()->currentIndex();
    if (index < 0)
        return;
    const QString oldName = Box()->itemText(index);
    const std::optional<QString> answer =
        AskName(&FWindow, Translate("Rename Category"), Translate("New name:"), oldName);
    if (!answer)
        return;
    const QString newName = TrimClipText(*answer);
    // A new name that SameCategory matches with the old one, for instance one differing only in
    // letter case, does nothing.
    if (!AcceptableName(newName) || SameCategory(newName, oldName))
        return;
    const QString folder = TdmData::CategoriesDir();
    if (!ExistingCategory(folder, newName).isEmpty()) {
        ShowMessage(&FWindow, TMessageKind::Warning,
                    Translate("A category with this name already exists."));
        return;
    }
    // Computed before the store is closed, because the store's name is needed to tell whether the
    // open category is the one renamed.
    const bool renamingTheOpenOne = SameCategory(FOpenCategory, oldName);
    FWindow.ShowPreview(0);
    // The store is closed before the file is renamed, whichever category is open; the SwitchTo at
    // the end reopens it.
    FData.CloseDatabase();
    const QString existing = ExistingCategory(folder, oldName);
    // When no file of the old name is found, only the box text changes.
    if (!existing.isEmpty()) {
        QFile file(folder + u'/' + existing + QStringLiteral(".db"));
        if (!file.rename(folder + u'/' + newName + QStringLiteral(".db"))) {
            ShowFailure(Translate("The category could not be renamed."), file.errorString());
            Recover(FOpenCategory);
            return;
        }
    }
    {
        const QSignalBlocker quiet(Box());
        Box()->setItemText(index, newName);
    }
    if (renamingTheOpenOne)
        FOpenCategory = newName;
    // Reopens the renamed category under its new name, or the other one that was open before.
    SwitchTo(FOpenCategory, Translate("The category could not be opened."));
}

void TCategoryCommands::btRemoveCategoryClick() {
    const int index = Box()->currentIndex();
    if (index < 0)
        return;
    const QString name = Box()->itemText(index);
    if (SameCategory(name, DefaultCategory)) {
        ShowMessage(&FWindow, TMessageKind::Warning,
                    Translate("You cannot remove the Default category."));
        return;
    }
    const QString question =
        Translate("Delete category \"%s\" and its data?").replace(QStringLiteral("%s"), name);
    if (AskQuestion(&FWindow, TMessageKind::Warning, question, TQuestionButtons::YesNo) !=
        TAnswer::Yes)
        return;
    // The open category is left for the default one before its file is deleted; if that switch
    // fails, nothing is removed.
    if (SameCategory(FOpenCategory, name) &&
        !SwitchTo(DefaultCategory, Translate("The category could not be removed.")))
        return;
    const QString existing = ExistingCategory(TdmData::CategoriesDir(), name);
    if (!existing.isEmpty()) {
        QFile file(TdmData::CategoriesDir() + u'/' + existing + QStringLiteral(".db"));
        if (!file.remove()) {
            ShowFailure(Translate("The category could not be removed."), file.errorString());
            ShowCategory(FOpenCategory);
            return;
        }
        // The SQLite rollback journal of the removed file goes too; the result is not checked.
        QFile::remove(file.fileName() + QStringLiteral("-journal"));
    }
    {
        const QSignalBlocker quiet(Box());
        Box()->removeItem(index);
    }
    // The first item of the box is opened, which need not be the default category; an empty box
    // goes to Recover.
    if (Box()->count() > 0)
        SwitchTo(Box()->itemText(0), Translate("The category could not be opened."));
    else
        Recover(DefaultCategory);
}
