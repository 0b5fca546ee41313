#pragma once

#include <QByteArray>
#include <QChar>

// The vocabulary of RTF control words that the reader sorts by meaning rather than one by one.

// Destinations whose text is never shown: style sheet, headers, footnotes, field
// instructions ...
bool IsSkippedDestination(const QByteArray& AWord);

// Destinations after "\*" whose content is read as document text.
bool IsTextDestination(const QByteArray& AWord);

// The character a word such as "\emdash" or "\lquote" stands for; null for other words.
QChar SpecialCharacter(const QByteArray& AWord);

// The underline styles ("\ul", "\uldb", "\ulwave" ...); all are drawn as a plain underline.
bool IsUnderlineOn(const QByteArray& AWord);

// Border style words ("\brdrs", "\brdrdb" ...) as opposed to the border's sides, width, colour
// and "none".
bool IsBorderStyle(const QByteArray& AWord);
