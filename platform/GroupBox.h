#pragma once

#include <QGroupBox>

// A group box drawn as the class library draws it: an etched frame whose top line runs through
// the middle of the caption, and the caption at the top left on the box's own background.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // Where the caption is drawn, in the box's coordinates.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
