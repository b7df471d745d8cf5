/*
 * Paints a panel from the back forwards: fill, outer bevel, inner bevel, caption. Each setter
 * stores its value and schedules a repaint, so several changes in a row can share one.
 */
#include "platform/Panel.h"

#include <QPainter>

namespace {

// Shrinks the caller's rectangle as it draws, so the next bevel starts inside this one: width 2 on
// 100 by 40 leaves 96 by 36. None leaves it unchanged.
void drawBevel(QPainter& painter, QRect& rect, Panel::Bevel bevel, int width,
               const QPalette& palette)
{
    if (bevel == Panel::None)
        return;
    const QColor topLeft = palette.color(bevel == Panel::Raised ? QPalette::Light : QPalette::Dark);
    const QColor bottomRight =
        palette.color(bevel == Panel::Raised ? QPalette::Dark : QPalette::Light);
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        // Drawn second, so this colour takes the corners both pairs share.
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

Panel::Panel(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the background first, so paintEvent() must cover every pixel; its full
    // fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void Panel::setBevelOuter(Bevel bevel)
{
    outer_ = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel)
{
    inner_ = bevel;
    update();
}

void Panel::setBevelWidth(int width)
{
    width_ = width;
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    QRect frame = rect();
    drawBevel(painter, frame, outer_, width_, palette());
    drawBevel(painter, frame, inner_, width_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}
