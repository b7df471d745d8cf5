/*
 * Keeps a bitmap and paints it unscaled from the top-left corner; each change schedules a repaint,
 * and an empty picture paints nothing.
 */
#include "platform/ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::setPicture(const Bitmap& picture)
{
    picture_ = picture;
    update();
}

void ImageView::clear()
{
    picture_ = Bitmap();
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (picture_.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawImage(QPoint(0, 0), picture_.opaqueImage());
}
