/*
 * Refills the box with signals blocked and with nothing selected, then selects the first name that
 * SameCategory matches with the default category.
 */
#include "ui/CategoryBox.h"

#include "store/CategoryFiles.h"

#include <QComboBox>
#include <QSignalBlocker>

void ReloadCategories(QComboBox* ABox, const QString& AFolder) {
    const QSignalBlocker block(ABox);
    ABox->clear();
    ABox->addItems(CategoryNamesIn(AFolder));
    ABox->setCurrentIndex(-1);
    for (int i = 0; i < ABox->count(); ++i) {
        if (SameCategory(ABox->itemText(i), QStringLiteral("Default Category"))) {
            ABox->setCurrentIndex(i);
            break;
        }
    }
}
