#pragma once

#include "platform/core/Bitmap.h"
#include "platform/core/Length.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPageSize>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class PrintProgress;
class Report;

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
    ReportObject(const Report& report, QString name, const ReportRect& size);
    double screenDpi() const;
    void setWidth(int pixels);
    void setHeight(int pixels);
    QRectF deviceRect(QPointF origin, double deviceDpi) const;

private:
    const Report& report_;
    QString name_;
    ReportRect size_;
};

// A one-line text label: opaque white, left-justified, as wide as its caption.
class ReportLabel : public ReportObject {
public:
    ReportLabel(const Report& report, QString name, const ReportRect& size, const QFont& font);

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
    ReportImage(const Report& report, QString name, const ReportRect& size);

    const Bitmap& picture() const { return picture_; }
    // The image keeps a copy; an empty picture empties it.
    void setPicture(const Bitmap& picture);

    void paint(QPainter& painter, QPointF origin, double deviceDpi) const override;

private:
    Bitmap picture_;
};

// The title band: printed once at the top of the page, filled with its colour, its objects
// painted in their order so that a later one lies on top.
class ReportBand {
public:
    ReportBand(const Report& report, QString name, const ReportRect& size);

    const QString& name() const { return name_; }
    const ReportRect& size() const { return size_; }
    ReportLabel& addLabel(const QString& name, const ReportRect& size, const QFont& font);
    ReportImage& addImage(const QString& name, const ReportRect& size);
    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }
    ReportObject* find(const QString& name) const;

    void paint(QPainter& painter, QPointF pageOrigin, double deviceDpi) const;

private:
    const Report& report_;
    QString name_;
    ReportRect size_;
    QColor color_ = Qt::white;
    std::vector<std::unique_ptr<ReportObject>> objects_;
};

// The page every output gets, whatever the printer dialogs chose.
struct ReportPage {
    QPageSize paper{QPageSize::A4};
    bool landscape = true;
    Length leftMargin = Length::fromMillimetres(5);
    Length topMargin = Length::fromMillimetres(5);
    Length rightMargin = Length::fromMillimetres(5);
    Length bottomMargin = Length::fromMillimetres(5);
};

// A one-page report with its own printer. Prints with a progress window, previews in Qt's
// print preview, and renders into any painter the same way.
class Report : public QObject {
    Q_OBJECT
public:
    // screenDpi: the resolution the report's pixels refer to; the screen's when not given.
    explicit Report(QObject* parent = nullptr, double screenDpi = 0);
    ~Report() override;

    double screenDpi() const { return screenDpi_; }
    const ReportPage& page() const { return page_; }
    void setPage(const ReportPage& page);
    ReportBand& setTitleBand(const QString& name, const ReportRect& size);
    ReportBand* titleBand() const { return band_.get(); }

    // The report's own printer settings: the system's default printer until a printer setup
    // chooses another.
    QPrinter& printer();
    // The page at the device's resolution, measured from the sheet's top-left corner.
    void render(QPainter& painter) const;

    // Sends the page to the report's printer with no dialog. With no printer installed it does
    // nothing; a job the spooler refuses throws Failure with the spooler's reason.
    void print();
    // Shows the preview maximised and returns when it closes or the program ends.
    void preview();
    // A print under way or a preview window open.
    bool busy() const { return printing_ || previewing_; }

private:
    void keepPage(QPrinter& printer) const;
    void applyPage(QPrinter& printer) const;
    void paintOnto(QPrinter* printer);

    double screenDpi_;
    ReportPage page_;
    std::unique_ptr<ReportBand> band_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintProgress> progress_;
    bool printing_ = false;
    bool previewing_ = false;
};
