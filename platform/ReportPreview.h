#pragma once

#include <QObject>

#include <exception>
#include <functional>

class QEventLoop;
class QPrinter;
class QWidget;

// Qt's print preview, maximised and not modal, with a loop of its own: the program's windows
// go on working while it is open, and the request that opened it returns when it closes.
class ReportPreview : public QObject {
    Q_OBJECT
public:
    using PagePainter = std::function<void(QPrinter&)>;

    // Shows the pages paint puts on the printer and returns when the window closes or end()
    // is called. Paint runs whenever the preview, or a print from it, asks for the page.
    void exec(QPrinter& printer, const PagePainter& paint);
    // Ends the open preview's loop; from now on a preview returns as soon as it has shown.
    void end();

signals:
    // The preview window, before it shows.
    void windowCreated(QWidget* window);
    void failed(std::exception_ptr failure);

private:
    QEventLoop* loop_ = nullptr;
    bool ended_ = false;
};
