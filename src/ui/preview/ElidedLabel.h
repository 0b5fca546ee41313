#pragma once

#include <QLabel>

// A one-line label that never asks for more width than it gets: a text longer than the label
// ends in an ellipsis, and the whole text is its hint and its description for screen readers.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* AParent = nullptr);

    void SetFullText(const QString& AText);
    const QString& FullText() const { return FFullText; }

    QSize minimumSizeHint() const override;
    // As wide as the whole text, which a layout may shrink to nothing.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void Elide();

    QString FFullText;
};
