#pragma once

#include <QComboBox>

// The settings dialog's language box: a drop-down list without free text that announces each
// closing of its list (CloseUp), whether or not the choice changed, and each choice the user
// makes with the keyboard while the list is closed.
class TLanguageBox : public QComboBox {
    Q_OBJECT
public:
    explicit TLanguageBox(QWidget* AParent = nullptr);

    void hidePopup() override;

    // Fills the box with the display names of the loaded languages in the file's order and
    // selects the current one; empty when no translation file was read.
    void UpdateLanguageMenu();
    // Makes the selected language current; false when the box is empty.
    bool ApplySelectedLanguage();

Q_SIGNALS:
    void CloseUp();
};
