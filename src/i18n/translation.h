#pragma once

#include <QString>

// The current interface language's version of an English text. The English literal is the key,
// so every text the program shows is written in English at the call and passed through here
// right before it is shown. Until a translation is loaded the text comes back unchanged.
QString Translate(const QString& AText);

// Convenience for literals at the call: Translate("Remove Clip").
inline QString Translate(const char* AText) {
    return Translate(QString::fromUtf8(AText));
}
