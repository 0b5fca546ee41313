/*
 * Draws one image fitted into the widget with its proportions kept and centred. ImageRect computes
 * the fitted rectangle, and paintEvent scales the image to it once and reuses the cached pixmap
 * afterwards. SetImage and resizeEvent empty that cache.
 */
#include "ui/preview/ScaledImageView.h"

#include <QPainter>

TScaledImageView::TScaledImageView(QWidget* AParent) : QWidget(AParent) {}

void TScaledImageView::SetImage(const QImage& AImage) {
    FImage = AImage;
    FScaled = QPixmap();
    update();
}

QRect TScaledImageView::ImageRect() const {
    if (FImage.isNull() || width() < 1 || height() < 1)
        return QRect();
    const QSize fitted = FImage.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void TScaledImageView::paintEvent(QPaintEvent*) {
    const QRect target = ImageRect();
    if (target.isEmpty())
        return;
    // The cache is rebuilt only when its size differs from the target, for example after a resize
    // has cleared it.
    if (FScaled.size() != target.size())
        FScaled = QPixmap::fromImage(
            FImage.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), FScaled);
}

void TScaledImageView::resizeEvent(QResizeEvent*) {
    FScaled = QPixmap();
}
