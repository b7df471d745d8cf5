/*
 * Paints a group box as two offset rectangles, then lays the caption over a filled patch that
 * breaks the top line. captionRect() supplies the patch and the height of that line, so both
 * follow the font.
 */
#include "platform/GroupBox.h"

#include <QPainter>

namespace {
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 1;
} // namespace

QRect GroupBox::captionRect() const
{
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(title()) + 2 * kCaptionPadding;
    return {kCaptionLeft, 0, width, metrics.height()};
}

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    // A caption 16 pixels high puts the line at y = 7.
    const int top = title().isEmpty() ? 0 : caption.center().y();
    // Etched: a dark line with a light one beside it, one pixel right and down.
    const QRect frame(0, top, width() - 1, height() - top - 1);
    // drawRect() reaches one pixel past the rectangle's size: in a box 100 wide, dark spans x 0 to
    // 98, light 1 to 99.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty())
        return;
    painter.fillRect(caption, palette().color(backgroundRole()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}
