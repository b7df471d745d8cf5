/*
 * Draws two stacked arrow buttons and turns clicks, held presses and arrow keys into step() calls.
 * The mouse path stores the direction in pressed_, steps once and starts a timer that keeps
 * stepping until release. The key path comes from an event filter installed on the associated box.
 * In step() the box's text takes precedence over position_, so typed numbers count.
 */
#include "platform/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;
} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// The old box loses its filter first; otherwise its arrow keys would still reach this widget's
// eventFilter.
void UpDown::setAssociate(QLineEdit* box)
{
    if (box_)
        box_->removeEventFilter(this);
    box_ = box;
    watched_ = box;
    if (box_)
        box_->installEventFilter(this);
}

void UpDown::step(int direction)
{
    // Start from the number the box shows; a box without a number starts from the last position.
    if (box_) {
        bool ok = false;
        const int shown = box_->text().trimmed().toInt(&ok);
        if (ok)
            position_ = shown;
    }
    // Added in 64 bits, so a position near the limits of int cannot overflow before it is brought
    // into range.
    const long long next = static_cast<long long>(position_) + direction * increment_;
    // Wrapping jumps to the other end and drops the excess: in 0 to 100 with increment 30, a step
    // up from 90 makes 120 and gives 0, not 20. Without wrap it gives 100.
    if (wrap_ && next > maximum_)
        position_ = minimum_;
    else if (wrap_ && next < minimum_)
        position_ = maximum_;
    else
        position_ = static_cast<int>(std::clamp<long long>(next, minimum_, maximum_));
    if (box_)
        box_->setText(QString::number(position_));
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 21 splits into 10 and 11, the same split
    // mousePressEvent uses.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool down = pressed_ == (i == 0 ? 1 : -1);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The value is both the arrow drawn sunken and the direction that timerEvent repeats.
    pressed_ = event->position().y() < height() / 2 ? 1 : -1;
    step(pressed_);
    repeat_.start(kFirstRepeatMs, this);
    update();
}

void UpDown::mouseReleaseEvent(QMouseEvent*)
{
    repeat_.stop();
    pressed_ = 0;
    update();
}

void UpDown::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != repeat_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Restarting replaces the longer first delay with the short interval: steps come at 0, 400,
    // 480, 560 ms and so on.
    repeat_.start(kRepeatMs, this);
    step(pressed_);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a box being destroyed is no QLineEdit any more.
    if (event->type() == QEvent::KeyPress && arrowKeys_ && watched == watched_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the key from the box itself; other keys pass through.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
