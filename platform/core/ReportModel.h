#pragma once

#include "platform/core/Bitmap.h"
#include "platform/core/Length.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class ReportModel;

// A rectangle on the report in tenths of a millimetre.
struct ReportRect {
    Length left, top, width, height;
};

// An object on a band: a position and size held in tenths of a millimetre, read and set in
// whole pixels of the screen the report was created on.
class ReportObject {
public:
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    const QString& name() const { return name_; }
    const ReportRect& size() const { return size_; }
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int pixels);
    void setTop(int pixels);

    // Paints the object with its band's top-left corner at origin, in device units.
    virtual void paint(QPainter& painter, QPointF origin, double deviceDpi) const = 0;

protected:
    ReportObject(const ReportModel& report, QString name, const ReportRect& size);
    double screenDpi() const;
    void setWidth(int pixels);
    void setHeight(int pixels);
    QRectF deviceRect(QPointF origin, double deviceDpi) const;

private:
    const ReportModel& report_;
    QString name_;
    ReportRect size_;
};

// A one-line text label: opaque white, left-justified, as wide as its caption.
class ReportLabel : public ReportObject {
public:
    ReportLabel(const ReportModel& report, QString name, const ReportRect& size, const QFont& font);

    const QString& caption() const { return caption_; }
    const QFont& font() const { return font_; }
    // Sizes the label to the caption: its width, and at least one line plus a pixel high.
    void setCaption(const QString& caption);

    void paint(QPainter& painter, QPointF origin, double deviceDpi) const override;

private:
    QString caption_;
    QFont font_;
};

// A picture drawn at its own size from the top-left corner, cut to the image's box.
class ReportImage : public ReportObject {
public:
    ReportImage(const ReportModel& report, QString name, const ReportRect& size);

    const Bitmap& picture() const { return picture_; }
    // The image keeps a copy; an empty picture empties it.
    void setPicture(const Bitmap& picture);

    void paint(QPainter& painter, QPointF origin, double deviceDpi) const override;

private:
    Bitmap picture_;
};

// The title band: printed once at the top of the page, inside its margins, filled with its
// colour, its objects painted in their order so that a later one lies on top.
class ReportBand {
public:
    ReportBand(const ReportModel& report, QString name, Length width, Length height,
               const QColor& color);

    const QString& name() const { return name_; }
    // Where the band lies on the sheet: at the page's top and left margins.
    ReportRect size() const;
    ReportLabel& addLabel(const QString& name, const ReportRect& size, const QFont& font);
    ReportImage& addImage(const QString& name, const ReportRect& size);
    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }
    ReportObject* find(const QString& name) const;

    void paint(QPainter& painter, double deviceDpi) const;

private:
    const ReportModel& report_;
    QString name_;
    Length width_, height_;
    QColor color_;
    std::vector<std::unique_ptr<ReportObject>> objects_;
};

// The page every output gets, whatever the printer dialogs chose, and the copies a print
// starts with.
struct ReportPage {
    QPageSize paper{QPageSize::A4};
    bool landscape = true;
    Length leftMargin = Length::fromMillimetres(5);
    Length topMargin = Length::fromMillimetres(5);
    Length rightMargin = Length::fromMillimetres(5);
    Length bottomMargin = Length::fromMillimetres(5);
    int copies = 1;
};

// A one-page report: its page, its title band with the objects on it, and the one renderer
// every output goes through.
class ReportModel {
public:
    // screenDpi: the resolution the report's pixels refer to; the screen's when not given.
    explicit ReportModel(double screenDpi = 0);
    virtual ~ReportModel();
    ReportModel(const ReportModel&) = delete;
    ReportModel& operator=(const ReportModel&) = delete;

    double screenDpi() const { return screenDpi_; }
    const ReportPage& page() const { return page_; }
    void setPage(const ReportPage& page);
    ReportBand& setTitleBand(const QString& name, Length width, Length height, const QColor& color);
    ReportBand* titleBand() const { return band_.get(); }

    // The page at the device's resolution, measured from the sheet's top-left corner.
    void render(QPainter& painter) const;

protected:
    // Lets an output that holds its own copy of the page settings follow a change.
    virtual void pageChanged() {}

private:
    double screenDpi_;
    ReportPage page_;
    std::unique_ptr<ReportBand> band_;
};
