#pragma once

#include "platform/ReportPreview.h"
#include "platform/core/ReportModel.h"

#include <QObject>

#include <exception>
#include <memory>

class QPrinter;
class QWidget;
class PrintProgress;

// A one-page report with its own printer. Prints with a progress window, previews in Qt's
// print preview, and renders into any painter the same way.
class Report : public QObject, public ReportModel {
    Q_OBJECT
public:
    // screenDpi: the resolution the report's pixels refer to; the screen's when not given.
    explicit Report(QObject* parent = nullptr, double screenDpi = 0);
    ~Report() override;

    // The report's own printer settings: the system's default printer until a printer setup
    // chooses another.
    QPrinter& printer();

    // Sends the page to the report's printer with no dialog. With no printer installed it does
    // nothing; a job the spooler refuses throws Failure with the spooler's reason.
    void print();
    // Shows the preview maximised and returns when it closes or the report shuts down.
    void preview();
    // A print under way or a preview window open.
    bool busy() const { return printing_ || previewing_; }

public slots:
    // The program ends: an open preview returns at once, and a later one does not wait.
    void shutDown();

signals:
    // A window of the report, before it first shows: the print progress window, each preview.
    // It closes by hiding.
    void windowCreated(QWidget* window);
    // A failure while the preview paints, which cannot be thrown through its event loop.
    void failed(std::exception_ptr failure);

protected:
    void pageChanged() override;

private:
    void keepPage(QPrinter& printer) const;
    void applyPage(QPrinter& printer) const;
    bool paintOnto(QPrinter& printer) const;
    PrintProgress& progressWindow();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintProgress> progress_;
    ReportPreview preview_;
    bool printing_ = false;
    bool previewing_ = false;
};
