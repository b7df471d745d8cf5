/*
 * Holds a report's geometry in tenths of a millimetre and paints it at the resolution of the
 * painter's device. The model owns the title band and the band owns its objects; render takes the
 * device's dots per inch and passes them down, and the band fills its background before its
 * objects paint themselves relative to its corner. The pixel getters and setters convert through
 * the model's screen resolution instead. Band and objects keep a reference to the model, so they
 * must not outlive it.
 */
#include "platform/core/ReportModel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

constexpr double kMetresPerInch = 0.0254;

double screenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch keeps the conversions defined.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Text is measured as the screen would show it, so the label's pixels are screen pixels.
QFontMetricsF screenMetrics(const QFont& font, double dpi)
{
    // Nothing is painted on this image; it only lends its resolution to the metrics. It is shared
    // by all calls, so they must not run on two threads at once. At 96 dpi, 96 / 0.0254 rounds to
    // 3780 dots per metre.
    static QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return QFontMetricsF(font, &device);
}

double deviceResolution(const QPainter& painter)
{
    // The vertical resolution serves both axes.
    return painter.device()->logicalDpiY();
}

} // namespace

ReportObject::ReportObject(const ReportModel& report, QString name, const ReportRect& size)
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
    // Whole pixels do not give back the exact length: at 96 dpi 100 tenths read as 38 pixels, and
    // setting 38 stores about 100.5 tenths.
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
    // Left unrounded, so a fine device keeps the precision that whole screen pixels would lose.
    return QRectF(origin.x() + size_.left.toDevice(deviceDpi),
                  origin.y() + size_.top.toDevice(deviceDpi), size_.width.toDevice(deviceDpi),
                  size_.height.toDevice(deviceDpi));
}

// The caption starts as the object's name. The parameter has been moved from by then, so the name
// is read back from the base, which is initialised first.
ReportLabel::ReportLabel(const ReportModel& report, QString name, const ReportRect& size,
                         const QFont& font)
    : ReportObject(report, std::move(name), size), caption_(this->name()), font_(font)
{
}

void ReportLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    const QFontMetricsF metrics = screenMetrics(font_, screenDpi());
    // Rounded up so the last glyph keeps its full width: 40.2 becomes 41.
    setWidth(static_cast<int>(std::ceil(metrics.horizontalAdvance(caption_))));
    const int lineHeight = static_cast<int>(std::ceil(metrics.height())) + 1;
    // The height only grows; a label laid out taller than a line keeps its height.
    if (height() < lineHeight)
        setHeight(lineHeight);
}

void ReportLabel::paint(QPainter& painter, QPointF origin, double deviceDpi) const
{
    // An empty caption makes the width 0, and then not even the white box is painted.
    if (width() <= 0)
        return;
    const QRectF box = deviceRect(origin, deviceDpi);
    painter.fillRect(box, Qt::white);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     caption_);
}

ReportImage::ReportImage(const ReportModel& report, QString name, const ReportRect& size)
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
    // One picture pixel covers one screen pixel: at 600 dpi with a 96 dpi screen the scale is
    // 6.25, so 100 pixels span 625 device units.
    const double scale = deviceDpi / screenDpi();
    painter.save();
    // The clip is undone by restore; otherwise later objects would be cut to this box too.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(QRectF(box.topLeft(), QSizeF(picture_.width(), picture_.height()) * scale),
                      picture_.opaqueImage());
    painter.restore();
}

ReportBand::ReportBand(const ReportModel& report, QString name, Length width, Length height,
                       const QColor& color)
    : report_(report), name_(std::move(name)), width_(width), height_(height), color_(color)
{
}

ReportRect ReportBand::size() const
{
    // The margins are read from the model at each call, so a page set after the band still moves
    // it.
    const ReportPage& page = report_.page();
    return {page.leftMargin, page.topMargin, width_, height_};
}

ReportLabel& ReportBand::addLabel(const QString& name, const ReportRect& size, const QFont& font)
{
    auto label = std::make_unique<ReportLabel>(report_, name, size, font);
    // Taken before the pointer is moved away. The object itself stays put on the heap when the
    // vector grows.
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
    // With duplicate names the first one added is found.
    for (const auto& object : objects_)
        if (object->name() == name)
            return object.get();
    return nullptr;
}

void ReportBand::paint(QPainter& painter, double deviceDpi) const
{
    const ReportRect place = size();
    const QPointF origin(place.left.toDevice(deviceDpi), place.top.toDevice(deviceDpi));
    painter.fillRect(
        QRectF(origin, QSizeF(place.width.toDevice(deviceDpi), place.height.toDevice(deviceDpi))),
        color_);
    for (const auto& object : objects_)
        object->paint(painter, origin, deviceDpi);
}

ReportModel::ReportModel(double screenDpi)
    : screenDpi_(screenDpi > 0 ? screenDpi : screenResolution())
{
}

ReportModel::~ReportModel() = default;

void ReportModel::setPage(const ReportPage& page)
{
    // Stored before the notification, so an override of pageChanged already reads the new page.
    page_ = page;
    pageChanged();
}

ReportBand& ReportModel::setTitleBand(const QString& name, Length width, Length height,
                                      const QColor& color)
{
    // Destroys any earlier band with its objects, so references and pointers to them end here.
    band_ = std::make_unique<ReportBand>(*this, name, width, height, color);
    return *band_;
}

void ReportModel::render(QPainter& painter) const
{
    if (band_)
        band_->paint(painter, deviceResolution(painter));
}
