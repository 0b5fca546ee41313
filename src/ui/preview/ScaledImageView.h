#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows a picture scaled to fit the widget in both directions, keeping its proportions,
// centred. The scaled copy is kept until the picture or the widget's size changes.
class TScaledImageView : public QWidget {
    Q_OBJECT
public:
    explicit TScaledImageView(QWidget* AParent = nullptr);

    void SetImage(const QImage& AImage);
    void Clear() { SetImage(QImage()); }
    const QImage& Image() const { return FImage; }
    // Where the picture is drawn, in the widget's coordinates.
    QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    QImage FImage;
    QPixmap FScaled;
};
