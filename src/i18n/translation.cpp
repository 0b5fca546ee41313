#include "i18n/translation.h"

QString Translate(const QString& AText) {
    return AText;
}
