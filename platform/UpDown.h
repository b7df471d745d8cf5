#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

// An up-down spinner bound to a box: each step moves the number shown in the box by the
// increment, within the range, and writes it back as plain digits. The Up and Down keys in the
// box step it too.
class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap)
    Q_PROPERTY(bool arrowKeys READ arrowKeys WRITE setArrowKeys)
public:
    explicit UpDown(QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    void setMinimum(int value) { minimum_ = value; }
    int maximum() const { return maximum_; }
    void setMaximum(int value) { maximum_ = value; }
    int increment() const { return increment_; }
    void setIncrement(int value) { increment_ = value; }
    int position() const { return position_; }
    void setPosition(int value) { position_ = value; }
    bool wrap() const { return wrap_; }
    void setWrap(bool value) { wrap_ = value; }
    bool arrowKeys() const { return arrowKeys_; }
    void setArrowKeys(bool value) { arrowKeys_ = value; }

    void setAssociate(QLineEdit* box);
    QLineEdit* associate() const { return box_; }

    // One step up (+1) or down (-1), as a click on an arrow does.
    void step(int direction);

    QSize sizeHint() const override { return {16, 21}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
    bool wrap_ = false;
    bool arrowKeys_ = true;
    int pressed_ = 0; // +1 upper arrow held, -1 lower, 0 none
    QBasicTimer repeat_;
    QPointer<QLineEdit> box_;
    QObject* watched_ = nullptr; // the box as its filter sees it, also while it is destroyed
};
