#include "platform/Report.h"

#include "platform/Application.h"
#include "platform/PrintProgress.h"
#include "platform/core/Failure.h"

#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cups/cups.h>

#include <cmath>

namespace {

constexpr double kMetresPerInch = 0.0254;

double screenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Text is measured as the screen would show it, so the label's pixels are screen pixels.
QFontMetricsF screenMetrics(const QFont& font, double dpi)
{
    static QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return QFontMetricsF(font, &device);
}

double deviceResolution(const QPainter& painter)
{
    return painter.device()->logicalDpiY();
}

// The spooler's answer to the last job handed to it.
void checkSpoolerAnswer()
{
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw Failure(QString::fromUtf8(cupsLastErrorString()));
}

// Qt's preview paints through its own engine; only a real print reaches the spooler.
bool isSpooling(QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat &&
           printer.paintEngine()->type() == QPaintEngine::Pdf;
}

} // namespace

ReportObject::ReportObject(const Report& report, QString name, const ReportRect& size)
    : report_(report), name_(std::move(name)), size_(size)
{
}

double ReportObject::screenDpi() const
{
    return report_.screenDpi();
}

int ReportObject::left() const
{
    return size_.left.toWholePixels(screenDpi());
}

int ReportObject::top() const
{
    return size_.top.toWholePixels(screenDpi());
}

int ReportObject::width() const
{
    return size_.width.toWholePixels(screenDpi());
}

int ReportObject::height() const
{
    return size_.height.toWholePixels(screenDpi());
}

void ReportObject::setLeft(int pixels)
{
    size_.left = Length::fromPixels(pixels, screenDpi());
}

void ReportObject::setTop(int pixels)
{
    size_.top = Length::fromPixels(pixels, screenDpi());
}

void ReportObject::setWidth(int pixels)
{
    size_.width = Length::fromPixels(pixels, screenDpi());
}

void ReportObject::setHeight(int pixels)
{
    size_.height = Length::fromPixels(pixels, screenDpi());
}

QRectF ReportObject::deviceRect(QPointF origin, double deviceDpi) const
{
    return QRectF(origin.x() + size_.left.toDevice(deviceDpi),
                  origin.y() + size_.top.toDevice(deviceDpi), size_.width.toDevice(deviceDpi),
                  size_.height.toDevice(deviceDpi));
}

ReportLabel::ReportLabel(const Report& report, QString name, const ReportRect& size,
                         const QFont& font)
    : ReportObject(report, std::move(name), size), caption_(this->name()), font_(font)
{
}

void ReportLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    const QFontMetricsF metrics = screenMetrics(font_, screenDpi());
    setWidth(static_cast<int>(std::ceil(metrics.horizontalAdvance(caption_))));
    const int lineHeight = static_cast<int>(std::ceil(metrics.height())) + 1;
    if (height() < lineHeight)
        setHeight(lineHeight);
}

void ReportLabel::paint(QPainter& painter, QPointF origin, double deviceDpi) const
{
    if (width() <= 0)
        return;
    const QRectF box = deviceRect(origin, deviceDpi);
    painter.fillRect(box, Qt::white);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     caption_);
}

ReportImage::ReportImage(const Report& report, QString name, const ReportRect& size)
    : ReportObject(report, std::move(name), size)
{
}

void ReportImage::setPicture(const Bitmap& picture)
{
    picture_ =
        picture.isEmpty() ? Bitmap() : Bitmap(picture.image().copy(), picture.bitsPerPixel());
}

void ReportImage::paint(QPainter& painter, QPointF origin, double deviceDpi) const
{
    if (picture_.isEmpty())
        return;
    const QRectF box = deviceRect(origin, deviceDpi);
    const double scale = deviceDpi / screenDpi();
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(QRectF(box.topLeft(), QSizeF(picture_.width(), picture_.height()) * scale),
                      picture_.opaqueImage());
    painter.restore();
}

ReportBand::ReportBand(const Report& report, QString name, const ReportRect& size)
    : report_(report), name_(std::move(name)), size_(size)
{
}

ReportLabel& ReportBand::addLabel(const QString& name, const ReportRect& size, const QFont& font)
{
    auto label = std::make_unique<ReportLabel>(report_, name, size, font);
    ReportLabel& added = *label;
    objects_.push_back(std::move(label));
    return added;
}

ReportImage& ReportBand::addImage(const QString& name, const ReportRect& size)
{
    auto image = std::make_unique<ReportImage>(report_, name, size);
    ReportImage& added = *image;
    objects_.push_back(std::move(image));
    return added;
}

ReportObject* ReportBand::find(const QString& name) const
{
    for (const auto& object : objects_)
        if (object->name() == name)
            return object.get();
    return nullptr;
}

void ReportBand::paint(QPainter& painter, QPointF pageOrigin, double deviceDpi) const
{
    const ReportPage& page = report_.page();
    const QPointF origin(pageOrigin.x() + page.leftMargin.toDevice(deviceDpi),
                         pageOrigin.y() + page.topMargin.toDevice(deviceDpi));
    painter.fillRect(
        QRectF(origin, QSizeF(size_.width.toDevice(deviceDpi), size_.height.toDevice(deviceDpi))),
        color_);
    for (const auto& object : objects_)
        object->paint(painter, origin, deviceDpi);
}

Report::Report(QObject* parent, double screenDpi)
    : QObject(parent), screenDpi_(screenDpi > 0 ? screenDpi : screenResolution())
{
}

Report::~Report() = default;

void Report::setPage(const ReportPage& page)
{
    page_ = page;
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
    printer.setPageOrientation(page_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    keepPage(printer);
}

ReportBand& Report::setTitleBand(const QString& name, const ReportRect& size)
{
    band_ = std::make_unique<ReportBand>(*this, name, size);
    return *band_;
}

// Qt's print and page-setup dialogs may put the queue's own paper in place of the report's;
// the printer, the copies and the orientation they chose stay.
void Report::keepPage(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageSize(page_.paper);
    printer.setPageMargins(QMarginsF(page_.leftMargin.millimetres(), page_.topMargin.millimetres(),
                                     page_.rightMargin.millimetres(),
                                     page_.bottomMargin.millimetres()),
                           QPageLayout::Millimeter);
}

void Report::render(QPainter& painter) const
{
    if (band_)
        band_->paint(painter, QPointF(0, 0), deviceResolution(painter));
}

void Report::paintOnto(QPrinter* printer)
{
    keepPage(*printer);
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const bool spooling = isSpooling(*printer);
    render(painter);
    painter.end();
    if (spooling)
        checkSpoolerAnswer();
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
    if (!progress_) {
        progress_ = std::make_unique<PrintProgress>();
        Application::instance().addForm(progress_.get());
    }
    printing_ = true;
    keepPage(target);
    progress_->begin();
    // The page goes to the spooler in one piece once painting starts, so Cancel counts until then.
    if (progress_->cancelled()) {
        progress_->end();
        printing_ = false;
        return;
    }
    QPainter painter;
    const bool started = painter.begin(&target);
    const bool spooling = started && isSpooling(target);
    if (started) {
        render(painter);
        painter.end();
    }
    progress_->end();
    printing_ = false;
    if (!started)
        throw Failure(QStringLiteral("Printing failed on %1").arg(target.printerName()));
    if (spooling)
        checkSpoolerAnswer();
}

void Report::preview()
{
    previewing_ = true;
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer());
    connect(dialog.get(), &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        Application::instance().guard([&] { paintOnto(printer); });
    });
    Application& app = Application::instance();
    app.addForm(dialog.get());
    QEventLoop loop;
    connect(dialog.get(), &QDialog::finished, &loop, &QEventLoop::quit);
    connect(&app, &Application::terminating, &loop, &QEventLoop::quit);
    dialog->setModal(false);
    // Without a window manager the maximised state alone leaves the window at its own size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->setGeometry(screen->availableGeometry());
    dialog->setWindowState(Qt::WindowMaximized);
    dialog->show();
    if (!app.terminated() && dialog->isVisible())
        loop.exec();
    dialog->hide();
    previewing_ = false;
}
