#pragma once

#include <QString>

class QComboBox;
class TdmData;
class TfrmMain;

// The category box and its three buttons: switch, add, rename and remove categories. Names that
// differ only in letter case are one category. After every command, also one that failed half
// way, the box selects the category the store has open, the list shows its clips and the
// buttons fit the selection; a failure is shown with the reason, and no other category's file
// is touched.
class TCategoryCommands {
public:
    TCategoryCommands(TfrmMain& AWindow, TdmData& AData);

    void cmbCategoryChange();
    void btNewCategoryClick();
    void btRenameCategoryClick();
    void btRemoveCategoryClick();

    // The category the store has open.
    QString OpenCategory() const { return FOpenCategory; }

private:
    // Opens the category and shows it; on failure tells why and goes back to what was open.
    bool SwitchTo(const QString& AName, const QString& AFailure);
    // Reopens AName, else "Default Category", and makes the box and list show what opened.
    void Recover(const QString& AName);
    void ShowCategory(const QString& AName);
    void SelectInBox(const QString& AName);
    void UpdateCategoryButtons();
    // Warns and returns false for a name the store refuses.
    bool AcceptableName(const QString& AName);
    void ShowFailure(const QString& ASentence, const QString& AReason);
    QComboBox* Box() const;

    TfrmMain& FWindow;
    TdmData& FData;
    QString FOpenCategory = QStringLiteral("Default Category");
};
