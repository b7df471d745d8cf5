#include "platform/Report.h"

#include "platform/PrintProgress.h"
#include "platform/core/Failure.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cups/cups.h>

namespace {

// The spooler's answer to the job the painter has just handed over. QPrinter reports no job
// status, but Qt's CUPS print engine gives the finished job to libcups (cupsPrintFile) on this
// thread when the painter ends, and libcups keeps the status of each thread's most recent
// request: right after the painter ends, that status is this job's answer.
void checkSpoolerAnswer()
{
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw Failure(QString::fromUtf8(cupsLastErrorString()));
}

// Qt's preview paints through its own engine and a print to a file goes to the file; only a print
// in the native format, which Qt's CUPS engine makes as a PDF, reaches the spooler.
bool isSpooling(QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat &&
           printer.paintEngine()->type() == QPaintEngine::Pdf;
}

} // namespace

Report::Report(QObject* parent, double screenDpi) : QObject(parent), ReportModel(screenDpi)
{
    connect(&preview_, &ReportPreview::windowCreated, this, &Report::windowCreated);
    connect(&preview_, &ReportPreview::failed, this, &Report::failed);
}

Report::~Report() = default;

void Report::pageChanged()
{
    if (printer_)
        applyPage(*printer_);
}

// Asking the spooler for its printers takes longer than the rest of start-up, so the printer
// settings come into being at the first print or preview.
QPrinter& Report::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        applyPage(*printer_);
    }
    return *printer_;
}

void Report::applyPage(QPrinter& printer) const
{
    printer.setPageOrientation(page().landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(page().copies);
    keepPage(printer);
}

// Qt's print and page-setup dialogs may put the queue's own paper in place of the report's;
// the printer, the copies and the orientation they chose stay.
void Report::keepPage(QPrinter& printer) const
{
    const ReportPage& settings = page();
    printer.setFullPage(true);
    printer.setPageSize(settings.paper);
    printer.setPageMargins(
        QMarginsF(settings.leftMargin.millimetres(), settings.topMargin.millimetres(),
                  settings.rightMargin.millimetres(), settings.bottomMargin.millimetres()),
        QPageLayout::Millimeter);
}

// The one road from the report to a printer, for a print and for the preview alike; false when
// the printer does not start.
bool Report::paintOnto(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool spooling = isSpooling(printer);
    render(painter);
    painter.end();
    if (spooling)
        checkSpoolerAnswer();
    return true;
}

PrintProgress& Report::progressWindow()
{
    if (!progress_) {
        progress_ = std::make_unique<PrintProgress>();
        emit windowCreated(progress_.get());
    }
    return *progress_;
}

void Report::print()
{
    QPrinter& target = printer();
    if (target.printerName().isEmpty()) {
        // No printer was installed when the settings were made: take the default, if there is one.
        const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
        if (defaultPrinter.isEmpty())
            return;
        target.setPrinterName(defaultPrinter);
    }
    PrintProgress& progress = progressWindow();
    const QScopedValueRollback busy(printing_, true);
    keepPage(target);
    progress.begin();
    const auto hideProgress = qScopeGuard([&progress] { progress.end(); });
    // The page goes to the spooler in one piece once painting starts, so Cancel counts until then.
    if (progress.cancelled())
        return;
    if (!paintOnto(target))
        throw Failure(QStringLiteral("Printing failed on %1").arg(target.printerName()));
}

void Report::preview()
{
    const QScopedValueRollback busy(previewing_, true);
    preview_.exec(printer(), [this](QPrinter& target) {
        keepPage(target);
        // A printer that will not start, which only a print from the preview can meet, puts
        // out nothing.
        paintOnto(target);
    });
}

void Report::shutDown()
{
    preview_.end();
}
