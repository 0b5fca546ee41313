/*
 * Keeps the whole text in FFullText and shows only a copy cut to the current contents width with a
 * trailing ellipsis. The copy is made again on each new text, resize and font change, since each
 * of these changes what fits, while the tooltip and accessible description always carry the full
 * text.
 */
#include "ui/preview/ElidedLabel.h"

#include <QEvent>

TElidedLabel::TElidedLabel(QWidget* AParent) : QLabel(AParent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignoring the width hint lets a layout give the label any width, so a long text never pushes
    // the pane wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& AText) {
    FFullText = AText;
    setToolTip(AText);
    setAccessibleDescription(AText);
    Elide();
}

QSize TElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TElidedLabel::sizeHint() const {
    const int frame = width() - contentsRect().width() + 2 * margin();
    return {fontMetrics().horizontalAdvance(FFullText) + frame, QLabel::sizeHint().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent* AEvent) {
    QLabel::resizeEvent(AEvent);
    Elide();
}

void TElidedLabel::changeEvent(QEvent* AEvent) {
    QLabel::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange)
        Elide();
}

void TElidedLabel::Elide() {
    const int room = contentsRect().width() - 2 * margin();
    // Line breaks would make a second line; the information line has none of its own.
    QString line = FFullText;
    line.replace(u'\n', u' ');
    setText(fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, room)));
}
