/*
 * A language drop-down that emits CloseUp when its open list closes and when a choice is made
 * while the list is shut. The owner fills it with UpdateLanguageMenu and commits the selection
 * with ApplySelectedLanguage.
 */
#include "ui/LanguageBox.h"

#include "i18n/translation.h"

#include <QAbstractItemView>

TLanguageBox::TLanguageBox(QWidget* AParent) : QComboBox(AParent) {
    setEditable(false);
    // A choice made while the list is closed (arrow keys, wheel) applies as a closing does.
    connect(this, &QComboBox::activated, this, [this] {
        if (!view()->isVisible())
            Q_EMIT CloseUp();
    });
}

void TLanguageBox::hidePopup() {
    // Read before the base call hides the view, so closing an already shut list emits nothing.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        Q_EMIT CloseUp();
}

void TLanguageBox::UpdateLanguageMenu() {
    // The refill and the reselection raise no index-change signals to listeners.
    const QSignalBlocker quiet(this);
    clear();
    for (const QStringList& language : Translations())
        addItem(language.at(0));
    if (count() > 0)
        setCurrentIndex(CurrentLanguageIndex());
}

bool TLanguageBox::ApplySelectedLanguage() {
    if (currentIndex() < 0)
        return false;
    SetCurrentLanguageIndex(currentIndex());
    return true;
}
