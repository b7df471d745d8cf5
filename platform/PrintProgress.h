#pragma once

#include <QWidget>

class QLabel;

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
    QLabel* text_;
    bool cancelled_ = false;
};
