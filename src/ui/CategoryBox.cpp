#include "ui/CategoryBox.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>

void ReloadCategories(QComboBox* ABox, const QString& AFolder) {
    const QSignalBlocker block(ABox);
    ABox->clear();
    const QFileInfoList files =
        QDir(AFolder).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files)
        ABox->addItem(file.completeBaseName());
    ABox->setCurrentIndex(-1);
    for (int i = 0; i < ABox->count(); ++i) {
        if (ABox->itemText(i).compare(QStringLiteral("Default Category"), Qt::CaseInsensitive) ==
            0) {
            ABox->setCurrentIndex(i);
            break;
        }
    }
}
