#pragma once

#include <QWidget>

// The window shown while a report prints, with a Cancel button.
class PrintProgress : public QWidget {
    Q_OBJECT
public:
    PrintProgress();

    // Shows the window and waits, briefly, until it holds the focus.
    void begin();
    void end();
    bool cancelled() const { return cancelled_; }

private:
    bool cancelled_ = false;
};
