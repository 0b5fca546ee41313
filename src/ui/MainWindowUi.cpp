/*
 * Builds the main window's controls into one vertical layout, top to bottom: category bar,
 * separator, button bar, search box, a splitter with the clip list over a hidden preview host, a
 * gap, a separator and the bottom bar. Each widget is created as a child of the window or of its
 * bar, so Qt's parent ownership deletes it. Setup has to run first, because it sets every pointer
 * that SetTexts uses, and it calls SetTexts at its end. SetTexts only calls setters, so it can run
 * again on controls that are already built.
 */
#include "ui/MainWindowUi.h"

#include "ui/ClipListView.h"

#include "i18n/translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be called outside any namespace, so it sits in its own static function.
// It registers the icons resource, which makes the ":/icons/" paths below resolve.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// Makes a fixed 30x28 auto-raised tool button with an 18x18 icon loaded from ":/icons/<AIcon>.svg"
// and an object name taken from AName.
QToolButton* MakeButton(QWidget* AParent, const char* AName, const char* AIcon) {
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(AIcon))));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(30, 28);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // the Tab key passes the buttons by
    return button;
}

// An icon-only button shows its hint on hover and announces it to screen readers.
void SetHint(QToolButton* AButton, const QString& AHint) {
    AButton->setToolTip(AHint);
    // Trimmed for screen readers. For example, the hint "Pin/Unpin " is announced as "Pin/Unpin".
    AButton->setAccessibleName(AHint.trimmed());
}

// A sunken horizontal line that separates two bars.
QFrame* MakeSeparator(QWidget* AParent) {
    auto* line = new QFrame(AParent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void TMainWindowUi::Setup(QWidget* AWindow) {
    InitIconResources();
    // With no margins and no spacing the bars meet the window edges and each other; each bar sets
    // its own inner margins.
    auto* root = new QVBoxLayout(AWindow);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // category bar
    auto* categoryBar = new QWidget(AWindow);
    // The 12 px top and bottom margins leave 55 - 24 = 31 px for the combo and the 28 px buttons.
    categoryBar->setFixedHeight(55);
    auto* categoryRow = new QHBoxLayout(categoryBar);
    categoryRow->setContentsMargins(8, 12, 8, 12);
    categoryRow->setSpacing(4);
    cmbCategory = new QComboBox(categoryBar);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategory->setEditable(false);
    cmbCategory->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btNewCategory = MakeButton(categoryBar, "btNewCategory", "category-add");
    btRemoveCategory = MakeButton(categoryBar, "btRemoveCategory", "category-remove");
    btRenameCategory = MakeButton(categoryBar, "btRenameCategory", "category-rename");
    // Stretch factor 1 gives the combo all the width that the three buttons leave free.
    categoryRow->addWidget(cmbCategory, 1);
    categoryRow->addWidget(btNewCategory);
    categoryRow->addWidget(btRemoveCategory);
    categoryRow->addWidget(btRenameCategory);
    root->addWidget(categoryBar);
    root->addWidget(MakeSeparator(AWindow));

    // button bar
    pnlTop = new QWidget(AWindow);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // The 8 px margins leave 44 - 16 = 28 px, exactly the height of a button.
    pnlTop->setFixedHeight(44);
    auto* buttonRow = new QHBoxLayout(pnlTop);
    buttonRow->setContentsMargins(8, 8, 8, 8);
    buttonRow->setSpacing(2);
    btnNew = MakeButton(pnlTop, "btnNew", "add");
    btnDelete = MakeButton(pnlTop, "btnDelete", "remove");
    btnRenameClip = MakeButton(pnlTop, "btnRenameClip", "rename");
    btnClearAll = MakeButton(pnlTop, "btnClearAll", "clear-all");
    btnPin = MakeButton(pnlTop, "btnPin", "pin");
    btnMoveUp = MakeButton(pnlTop, "btnMoveUp", "arrow-up");
    btnMoveDown = MakeButton(pnlTop, "btnMoveDown", "arrow-down");
    btnSetHotkey = MakeButton(pnlTop, "btnSetHotkey", "key");
    btnPasteToActiveWindow = MakeButton(pnlTop, "btnPasteToActiveWindow", "paste");
    // The order of this list is the order of the buttons from left to right.
    for (QToolButton* b : {btnNew, btnDelete, btnRenameClip, btnClearAll, btnPin, btnMoveUp,
                           btnMoveDown, btnSetHotkey, btnPasteToActiveWindow})
        buttonRow->addWidget(b);
    // The stretch pushes the search bar check box to the right end of the row.
    buttonRow->addStretch(1);
    chSearchBar = new QCheckBox(pnlTop);
    chSearchBar->setObjectName(QStringLiteral("chSearchBar"));
    chSearchBar->setChecked(true);
    buttonRow->addWidget(chSearchBar);
    root->addWidget(pnlTop);

    // search box
    edtFilter = new QLineEdit(AWindow);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setClearButtonEnabled(true);
    // This row has no parent widget; addLayout makes the root layout its owner.
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(8, 0, 8, 6);
    filterRow->addWidget(edtFilter);
    root->addLayout(filterRow);

    // clip list above the preview pane
    Splitter1 = new QSplitter(Qt::Vertical, AWindow);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be dragged down to zero height.
    Splitter1->setChildrenCollapsible(false);
    lvItems = new TClipListView(Splitter1);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setTextElideMode(Qt::ElideRight);
    // These three header settings let columns keep the widths they are given, down to 0, instead
    // of the last one filling the rest.
    lvItems->header()->setStretchLastSection(false);
    lvItems->header()->setSectionsMovable(false);
    lvItems->header()->setMinimumSectionSize(0);
    pnlPreviewHost = new QWidget(Splitter1);
    // Found by the name "pnlPreview", which is not the member's name.
    pnlPreviewHost->setObjectName(QStringLiteral("pnlPreview"));
    auto* previewLayout = new QVBoxLayout(pnlPreviewHost);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    pnlPreviewHost->setMinimumHeight(60); // the splitter never squeezes the preview away
    // Starts hidden, so the list gets the splitter's whole height until the host is shown.
    pnlPreviewHost->hide();
    // On a resize only the list grows or shrinks. The preview keeps its height, which starts at
    // 168 px against 300 px for the list.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({300, 168});
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(8, 0, 8, 0);
    listRow->addWidget(Splitter1);
    // Stretch 1 gives this row all spare vertical space; every other row has a fixed height.
    root->addLayout(listRow, 1);

    // bottom bar
    root->addSpacing(6);
    root->addWidget(MakeSeparator(AWindow));
    auto* bottomBar = new QWidget(AWindow);
    // The 6 px top and bottom margins leave 32 px for the label and the buttons.
    bottomBar->setFixedHeight(44);
    auto* bottomRow = new QHBoxLayout(bottomBar);
    bottomRow->setContentsMargins(8, 6, 8, 6);
    Label1 = new QLabel(bottomBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    btnSettings = MakeButton(bottomBar, "btnSettings", "settings");
    btnAbout = MakeButton(bottomBar, "btnAbout", "about");
    // Stretch 1 pushes Settings and About to the right end.
    bottomRow->addWidget(Label1, 1);
    bottomRow->addWidget(btnSettings);
    bottomRow->addWidget(btnAbout);
    root->addWidget(bottomBar);

    // These nine buttons start disabled. New, Clear All, New Category, Settings and About start
    // enabled.
    for (QToolButton* b : {btnDelete, btnRenameClip, btnPin, btnMoveUp, btnMoveDown, btnSetHotkey,
                           btnPasteToActiveWindow, btRenameCategory, btRemoveCategory})
        b->setEnabled(false);
    // Called last, because it needs every control created above.
    SetTexts();
}

void TMainWindowUi::SetTexts() {
    SetHint(btNewCategory, Translate("Add Category"));
    SetHint(btRemoveCategory, Translate("Remove Category"));
    SetHint(btRenameCategory, Translate("Rename Category"));
    SetHint(btnNew, Translate("Add Empty Clip"));
    SetHint(btnDelete, Translate("Remove Clip"));
    SetHint(btnRenameClip, Translate("Rename Clip"));
    SetHint(btnClearAll, Translate("Clear All Clips"));
    // The key keeps its trailing space; SetHint trims it only for the accessible name.
    SetHint(btnPin, Translate("Pin/Unpin "));
    SetHint(btnMoveUp, Translate("Move Up"));
    SetHint(btnMoveDown, Translate("Move Down"));
    SetHint(btnSetHotkey, Translate("Set Hotkey..."));
    SetHint(btnPasteToActiveWindow,
            Translate("Paste Clip to Active Window [Double-click] [ENTER]"));
    SetHint(btnSettings, Translate("Settings..."));
    SetHint(btnAbout, Translate("About..."));
    chSearchBar->setText(Translate("Search bar"));
    // The accessible name is the translated caption.
    chSearchBar->setAccessibleName(chSearchBar->text());
    cmbCategory->setAccessibleName(Translate("Category"));
    edtFilter->setAccessibleName(Translate("Search"));
    // the box's clear button
    for (QToolButton* b : edtFilter->findChildren<QToolButton*>())
        b->setAccessibleName(Translate("Clear search"));
    lvItems->setAccessibleName(Translate("Clipboard items"));
    lvItems->header()->setAccessibleName(Translate("Columns"));
}
