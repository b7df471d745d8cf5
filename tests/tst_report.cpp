/*
 * Loads the stored report layout, in some tests with one JSON value changed, and checks the
 * outcome as geometry, rendered pixels, a PDF page or a refusal message. Tests of the layout alone
 * build a Report at a chosen resolution; those of captions and printed pictures start the program
 * through ProgramRun and work on the form's labels and image. Rendered pages are drawn at 96 dpi
 * on a grey sheet, so that a probe can tell bare sheet from the white band. Preview tests start
 * their timers before calling preview(), which blocks in an event loop until the dialog ends.
 */
#include "tests/support/TestSupport.h"

#include "platform/Report.h"
#include "platform/core/Failure.h"
#include "platform/core/ReportLayout.h"
#include "src/QREPU.h"
#include "src/core/Envelope.h"
#include "tests/support/Ink.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <climits>

namespace {

// One millimetre is 96 / 25.4 = 3.78 pixels in the rendered pages; the pixel positions probed
// below follow from that.
constexpr int kScreenDpi = 96;
const QString kRejectingQueue = QStringLiteral("PlicoraReject");
// Unlike the white, yellow and 192 grey that the band takes in the tests, so a probe that misses
// the band cannot pass for one that hits it.
const QColor kSheet(200, 200, 200);
// A preview still open after this long would wait for good: the test closes it and fails.
constexpr int kPreviewWaitMs = 5000;

// node with the value at path ("band/objects/0/tenths") put in place; an undefined value
// takes the key out.
QJsonValue edited(const QJsonValue& node, QStringList path, const QJsonValue& value)
{
    // The recursion ends here: the node the path led to is replaced whole, and an undefined value
    // travels back to the caller as the sign to remove the key.
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = key.toInt();
        // The array is a copy, so the changed element is put back and the copy returned; the
        // caller does the same one level up. The index must already exist, because assigning
        // through it does not lengthen the array.
        array[index] = edited(array.at(index), path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    // A key that is absent reads as undefined, and undefined turns into an empty object further
    // down. A path may therefore name a key the layout lacks, which is how rows add one.
    const QJsonValue changed = edited(object.value(key), path, value);
    if (changed.isUndefined())
        object.remove(key);
    else
        object[key] = changed;
    return object;
}

// The stored layout with one value changed; a null path leaves it whole.
QByteArray editedLayout(const QString& path, const QJsonValue& value)
{
    if (path.isNull())
        return storedReportLayout();
    const QJsonValue root = QJsonDocument::fromJson(storedReportLayout()).object();
    return QJsonDocument(edited(root, path.split(u'/'), value).toObject()).toJson();
}

// The whole sheet at the screen's resolution: 1123 x 794 pixels.
QImage renderPage(const Report& report)
{
    // A4 on its side is 297 x 210 mm; at 96 dpi that is 1122.5 x 793.7 pixels, rounded to whole
    // ones.
    return renderedPage(report, kScreenDpi, kSheet);
}

// The sheet position of a band position: the band starts at the 5 mm margins (18.9 pixels).
QPoint onSheet(int left, int top)
{
    return {left + 19, top + 19};
}

Bitmap solidPicture(int width, int height, QColor color)
{
    // The pixels of a new QImage are undefined until fill sets them. Format_RGB32 has no alpha
    // channel to carry along.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return Bitmap(image, 24);
}

} // namespace

// No slot leaves state for another: those that need a report or a running program build their own.
// A slot ending in _data supplies the rows for the slot named before the suffix.
class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void placementsOffsetsClamp_data()
    {
        QTest::addColumn<int>("correction");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("placed");
        QTest::newRow("reset value") << 350 << 100 << 450;
        QTest::newRow("negative") << -20 << 100 << 80;
        // The plain sum would pass INT_MAX by 155 and overflow, so the result stays at the limit.
        // The last row reaches INT_MAX exactly, which needs no clamping.
        QTest::newRow("past the top") << INT_MAX - 5 << 160 << INT_MAX;
        QTest::newRow("past the bottom") << INT_MIN << -1 << INT_MIN;
        QTest::newRow("at the edge") << INT_MAX - 160 << 160 << INT_MAX;
    }
    void placementsOffsetsClamp()
    {
        QFETCH(int, correction);
        QFETCH(int, offset);
        QTEST(placedAt(correction, offset), "placed");
    }

    void layoutLoadsByTenths_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("96 dpi") << 96.0 << 424 << 315;
        // The same place on paper at a finer resolution: 424 * 120 / 96 = 530, and 315 * 120 / 96
        // = 393.75, which rounds to 394.
        QTest::newRow("120 dpi") << 120.0 << 530 << 394;
    }
    void layoutLoadsByTenths()
    {
        QFETCH(double, dpi);
        Report report(nullptr, dpi);
        loadReportLayout(report, storedReportLayout());
        const ReportObject* label = report.titleBand()->find("QRINTEST1");
        QVERIFY(label);
        QTEST(label->left(), "left");
        QTEST(label->top(), "top");
        // The millimetres must be those of the layout, not worked back from the rounded pixels:
        // 424 pixels at 96 dpi would give 112.1833333, which this comparison tells apart. They are
        // also the same for both resolutions.
        QCOMPARE(label->size().left.millimetres(), 112.18333);
        // Eleven labels and the logo; the logo is the last, at index 11.
        QCOMPARE(report.titleBand()->objects().size(), std::size_t{12});
        QCOMPARE(report.page().paper.id(), QPageSize::A4);
        QVERIFY(report.page().landscape);
        QCOMPARE(report.page().topMargin.millimetres(), 5.0);
    }

    // Every value the layout holds is read: an edit shows on the page, or the layout is refused.
    void layoutValueShowsOnThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("color");
        // The band covers the sheet from 19, 19 to 1104, 793; the labels and the logo lie above
        // y = 430 and right of x = 40.
        QTest::newRow("stored band")
            << QString() << QJsonValue() << QPoint(600, 700) << QColor(Qt::white);
        QTest::newRow("stored band, near its left edge")
            << QString() << QJsonValue() << QPoint(25, 700) << QColor(Qt::white);
        QTest::newRow("stored band, near its top edge")
            << QString() << QJsonValue() << QPoint(600, 25) << QColor(Qt::white);
        QTest::newRow("yellow band")
            << "band/color" << QJsonValue("yellow") << QPoint(600, 700) << QColor(Qt::yellow);
        QTest::newRow("grey band")
            << "band/color" << QJsonValue("#c0c0c0") << QPoint(600, 700) << QColor(192, 192, 192);
        // Lengths in the layout are tenths of a millimetre: 100 is 10 mm, or 37.8 pixels, so the
        // band now starts to the right of x = 25. The next row does the same downwards.
        QTest::newRow("wider left margin moves the band")
            << "report/page/leftMargin" << QJsonValue(100) << QPoint(25, 700) << kSheet;
        QTest::newRow("wider top margin moves the band")
            << "report/page/topMargin" << QJsonValue(100) << QPoint(600, 25) << kSheet;
        // 1000 tenths are 378 pixels, so the band ends near x = 397, left of the probe at 600.
        QTest::newRow("narrower band")
            << "band/width" << QJsonValue(1000) << QPoint(600, 700) << kSheet;
        // 1500 tenths are 567 pixels, so the band ends near y = 586, above the probe at 700.
        QTest::newRow("shorter band")
            << "band/height" << QJsonValue(1500) << QPoint(600, 700) << kSheet;
    }
    void layoutValueShowsOnThePage()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QPoint, probe);
        Report report(nullptr, kScreenDpi);
        loadReportLayout(report, editedLayout(path, value));
        const QImage page = renderPage(report);
        QTEST(page.pixelColor(probe), "color");
        // This corner lies within the margins in every row, so the band must never reach it.
        QCOMPARE(page.pixelColor(5, 5), kSheet);
    }

    void layoutCopiesReachThePrinter_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void layoutCopiesReachThePrinter()
    {
        QFETCH(int, copies);
        Report report(nullptr, kScreenDpi);
        loadReportLayout(report, editedLayout(QStringLiteral("report/copies"), copies));
        QCOMPARE(report.page().copies, copies);
        // Loading alone has to set the printer's count; nothing is printed or previewed before
        // this check.
        QCOMPARE(report.printer().copyCount(), copies);
    }

    // The message column is what follows the common prefix. It is the key at fault for most
    // values, but the name of the object or font for faults in their entries, so index 4 gives
    // QRMITT1, and the paper row expects the refused value itself.
    void layoutValueRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // edited() removes the key for an undefined value, which tests a missing entry. A JSON
        // null would leave the key in place.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("band colour misspelt") << "band/color" << QJsonValue("whte") << "color";
        QTest::newRow("no band colour") << "band/color" << none << "color";
        QTest::newRow("detail band") << "band/type" << QJsonValue("detail") << "type";
        QTest::newRow("no band width") << "band/width" << none << "width";
        QTest::newRow("band height as text") << "band/height" << QJsonValue("2047") << "height";
        QTest::newRow("no copies") << "report/copies" << none << "copies";
        // A count has to be a whole number of at least one. Zero, a fraction and a number written
        // as text are each refused.
        QTest::newRow("no copy") << "report/copies" << QJsonValue(0) << "copies";
        QTest::newRow("half a copy") << "report/copies" << QJsonValue(1.5) << "copies";
        QTest::newRow("copies as text") << "report/copies" << QJsonValue("2") << "copies";
        QTest::newRow("sideways") << "report/orientation" << QJsonValue("sideways")
                                  << "orientation";
        QTest::newRow("letter paper") << "report/paper" << QJsonValue("Letter") << "Letter";
        QTest::newRow("margin as text")
            << "report/page/leftMargin" << QJsonValue("50") << "leftMargin";
        QTest::newRow("no bottom margin") << "report/page/bottomMargin" << none << "bottomMargin";
        // Rows such as this one and the zoom row check the key itself: a value that looks
        // reasonable must not get it accepted or quietly ignored.
        QTest::newRow("page width") << "report/page/width" << QJsonValue(2970) << "width";
        QTest::newRow("zoom") << "report/zoom" << QJsonValue(100) << "zoom";
        QTest::newRow("report font")
            << "report/font" << QJsonValue(QJsonObject{{"bold", false}}) << "font";
        QTest::newRow("object pixels")
            << "band/objects/0/pixels" << QJsonValue(QJsonArray{424, 315, 92, 20}) << "pixels";
        QTest::newRow("band pixels")
            << "band/pixels" << QJsonValue(QJsonArray{19, 19, 1085, 774}) << "pixels";
        QTest::newRow("font of the logo")
            << "band/objects/11/font" << QJsonValue("sender") << "font";
        // Three numbers where an object's box has four; the list must be refused as a whole, not
        // filled up.
        QTest::newRow("three tenths")
            << "band/objects/11/tenths" << QJsonValue(QJsonArray{63.5, 0, 277.8}) << "QRImage";
        QTest::newRow("tenths as text")
            << "band/objects/4/tenths" << QJsonValue(QJsonArray{"74", 203, 145, 44}) << "QRMITT1";
        QTest::newRow("no font size")
            << "fonts/recipient/pointSize" << QJsonValue(0) << "recipient";
        QTest::newRow("bold as text") << "fonts/sender/bold" << QJsonValue("no") << "sender";
        QTest::newRow("unknown font")
            << "band/objects/1/font" << QJsonValue("title") << "QRINTEST2";
    }
    void layoutValueRefused()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        Report report(nullptr, kScreenDpi);
        // Only a Failure with the exact message passes. A load that returns normally drops through
        // to QFAIL, so a value that is silently accepted is caught too.
        try {
            loadReportLayout(report, editedLayout(path, value));
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), QStringLiteral("Invalid report layout: ") + message);
            return;
        }
        QFAIL("the layout was taken");
    }

    // The preview waits on a loop of its own; shutting the report down ends that loop, and a
    // preview after it returns as soon as it has shown.
    void shutDownEndsThePreview_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("while it is open") << false;
        QTest::newRow("before it opens") << true;
    }
    void shutDownEndsThePreview()
    {
        QFETCH(bool, before);
        Report report(nullptr, kScreenDpi);
        loadReportLayout(report, storedReportLayout());
        QList<bool> created; // each window the report made: a preview not yet shown
        // The slot runs while preview() is still at work, so it records whether the window was
        // hidden at the moment it was announced. Checking after preview() returns would be too
        // late.
        connect(&report, &Report::windowCreated, this, [&created](QWidget* window) {
            created.append(qobject_cast<QPrintPreviewDialog*>(window) && !window->isVisible());
        });
        bool busyWhileOpen = false;
        QTimer during;
        during.setInterval(20);
        // Ticks arrive inside the preview's own loop. The first may come before the dialog is up,
        // so the timer keeps polling, then stops itself and shuts the report down from within that
        // loop.
        connect(&during, &QTimer::timeout, this, [&] {
            if (!openPreview())
                return;
            during.stop();
            busyWhileOpen = report.busy();
            report.shutDown();
        });
        bool leftOpen = false;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [&leftOpen] {
            if (QPrintPreviewDialog* dialog = openPreview()) {
                leftOpen = true;
                dialog->close();
            }
        });
        giveUp.start(kPreviewWaitMs);
        if (before)
            report.shutDown();
        else
            during.start();
        // Blocks until the dialog ends, so both timers must be set up by now. With shutDown()
        // already called, only the timeout timer is running.
        report.preview();
        QVERIFY(!leftOpen);
        // One window in either case: a report that was shut down still creates its preview, and
        // creates it hidden.
        QCOMPARE(created, QList<bool>{true});
        // When shutDown() came first the polling timer never ran, so the flag keeps its initial
        // false.
        QCOMPARE(busyWhileOpen, !before);
        QVERIFY(!report.busy());
        QCOMPARE(openPreview(), nullptr);
    }

    // A print from the preview that the spooler refuses: the preview's loop cannot carry the
    // failure, so the report hands it on and the program shows it in the default error box.
    void refusedPrintFromThePreviewShowsTheReason()
    {
        if (QPrinterInfo::printerInfo(kRejectingQueue).isNull())
            QSKIP("no queue that rejects jobs");
        ProgramRun run;
        run.start();
        bool asked = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            QPrintPreviewDialog* dialog = openPreview();
            if (!dialog)
                return;
            // Stopped before the request, so that a tick during the painting or the error handling
            // cannot send a second one.
            watch.stop();
            QPrinter rejecting(QPrinter::HighResolution);
            rejecting.setPrinterName(kRejectingQueue);
            // Raised by hand with a printer on the rejecting queue, which takes the place of a
            // user printing from the dialog. The dialog is closed afterwards because preview()
            // below would otherwise not return.
            emit dialog->paintRequested(&rejecting);
            asked = true;
            dialog->close();
        });
        watch.start();
        run.report().QREP->preview();
        QVERIFY(asked);
        // Exactly one box: the failure must be neither lost nor reported twice.
        QCOMPARE(run.dialogs().shown.size(), std::size_t{1});
        QCOMPARE(run.dialogs().shown[0].kind, ShownBox::ErrorBox);
        QVERIFY2(run.dialogs().shown[0].text.contains(QStringLiteral("not accepting jobs")),
                 qPrintable(run.dialogs().shown[0].text));
    }

    void pixelPositionsConvertAtScreenResolution()
    {
        Report report(nullptr, 120);
        loadReportLayout(report, storedReportLayout());
        ReportObject* label = report.titleBand()->find("QRVIA");
        // 120 pixels at 120 dpi are one inch, 25.4 mm. Reading the position back must give 120
        // again, so the conversion loses nothing on the way.
        label->setLeft(120);
        QCOMPARE(label->size().left.millimetres(), 25.4);
        QCOMPARE(label->left(), 120);
    }

    void labelSizesToCaption()
    {
        ProgramRun run;
        run.start();
        TQRFM& form = run.report();
        QCOMPARE(form.QRINTEST1->caption(), QStringLiteral("QRINTEST1"));
        const int left = form.QRINTEST1->left();
        const int top = form.QRINTEST1->top();
        form.QRINTEST1->setCaption(QStringLiteral("Mario Rossi"));
        const int shortWidth = form.QRINTEST1->width();
        form.QRINTEST1->setCaption(QString(70, u'W'));
        // Seventy wide letters against eleven mostly narrow ones: the factor of 10 holds without
        // depending on the exact widths of a font.
        QVERIFY(form.QRINTEST1->width() > 10 * shortWidth);
        // The label grows to the right only. Its corner and its height do not depend on the
        // caption.
        QCOMPARE(form.QRINTEST1->left(), left);
        QCOMPARE(form.QRINTEST1->top(), top);
        QCOMPARE(form.QRINTEST1->height(), 20);
        form.QRPROV->setCaption(QString());
        QCOMPARE(form.QRPROV->width(), 0);
    }

    void imageKeepsItsOwnCopy()
    {
        Report report(nullptr, kScreenDpi);
        loadReportLayout(report, storedReportLayout());
        auto* image = dynamic_cast<ReportImage*>(report.titleBand()->find("QRImage"));
        QVERIFY(image);
        QImage source(10, 10, QImage::Format_RGB32);
        source.fill(Qt::red);
        image->setPicture(Bitmap(source, 24));
        // Repainting the source after handing it over would turn the picture blue if the two
        // shared pixels.
        source.fill(Qt::blue);
        QCOMPARE(image->picture().image().pixelColor(0, 0), QColor(Qt::red));
        image->setPicture(Bitmap());
        QVERIFY(image->picture().isEmpty());
    }

    // Ink lands where the positions put it; the logo is cut to its box and lies on top.
    void renderPutsInkInPlace()
    {
        ProgramRun run;
        run.start();
        TQRFM& form = run.report();
        const std::pair<ReportLabel*, QString> captions[] = {
            {form.QRINTEST1, "Mario Rossi"}, {form.QRINTEST2, "Presso Bianchi"},
            {form.QRVIADEST, "Via Roma 1"},  {form.QRCAPDEST, "00100"},
            {form.QRCITTADEST, "Roma RM"},   {form.QRPROV, QString()},
            {form.QRMITT1, "Ditta  Uff"},    {form.QRMITT2, QString()},
            {form.QRVIA, "Via Po 2"},        {form.QRCAP1, "10100 Torino"},
            {form.QRLOCAL, QString()}};
        for (const auto& [label, caption] : captions)
            label->setCaption(caption);
        form.QRImage->setPicture(solidPicture(200, 150, Qt::black));
        // Moves this label below the others, which all lie above y = 430, so that the ink found
        // around it can only be its own.
        form.QRINTEST1->setLeft(810);
        form.QRINTEST1->setTop(450);

        const QImage page = renderPage(*form.QREP);

        // Outside the band the sheet is untouched; inside, white.
        QCOMPARE(page.pixelColor(5, 5), kSheet);
        QCOMPARE(page.pixelColor(600, 700), QColor(Qt::white));
        const QPoint origin = onSheet(810, 450);
        // At sheet position 829, 469 the search starts 10 pixels further left and up, so text
        // drawn too early is seen and not cut off. The tolerances below allow for the blank space
        // around the letters.
        const QRect line = inkIn(page, QRect(origin.x() - 10, origin.y() - 10, 300, 40));
        QVERIFY(!line.isEmpty());
        QVERIFY2(qAbs(line.left() - origin.x()) <= 2, qPrintable(QString::number(line.left())));
        QVERIFY(line.top() >= origin.y() && line.top() <= origin.y() + 6);
        QVERIFY(line.bottom() < origin.y() + form.QRINTEST1->height());
        QVERIFY(qAbs(line.width() - form.QRINTEST1->width()) <= 3);

        // The logo: 200 x 150 pixels cut to 105 x 73 at the image's place, over QRMITT1.
        const QPoint logo = onSheet(form.QRImage->left(), form.QRImage->top());
        // The search reaches past the box on each side, and the intersection then drops ink of
        // neighbouring labels. What remains must fill the box completely, which also shows that
        // QRMITT1 does not lie over the logo.
        const QRect logoInk =
            inkIn(page, QRect(logo.x() - 5, logo.y() - 5, 130, 100)) & QRect(logo, QSize(105, 73));
        QCOMPARE(logoInk, QRect(logo, QSize(105, 73)));
        // A box 105 wide covers offsets 0 to 104, so offset 105 is the first pixel beside it, and
        // 73 the first below. The picture is larger both ways and would blacken both if it were
        // not cut.
        QCOMPARE(page.pixelColor(logo + QPoint(105, 20)), QColor(Qt::white));
        QCOMPARE(page.pixelColor(logo + QPoint(20, 73)), QColor(Qt::white));
    }

    // A 32-bit logo's alpha channel is not printed through: the logo lies over what it covers.
    void logoPrintsOpaque()
    {
        ProgramRun run;
        run.start();
        TQRFM& form = run.report();
        QImage clear(40, 30, QImage::Format_ARGB32);
        // If the alpha channel counted, the white band would show through and no ink would be
        // found; drawn opaque, the picture is a black block of 40 x 30.
        clear.fill(qRgba(0, 0, 0, 0)); // black, fully transparent
        form.QRImage->setPicture(Bitmap(clear, 32));
        const QImage page = renderPage(*form.QREP);
        const QPoint logo = onSheet(form.QRImage->left(), form.QRImage->top());
        QCOMPARE(inkIn(page, QRect(logo, QSize(40, 30))), QRect(logo, QSize(40, 30)));
    }

    void emptiedLabelsPrintNothing()
    {
        ProgramRun run;
        run.start();
        TQRFM& form = run.report();
        for (ReportLabel* label :
             {form.QRINTEST1, form.QRINTEST2, form.QRVIADEST, form.QRCAPDEST, form.QRCITTADEST,
              form.QRPROV, form.QRMITT1, form.QRMITT2, form.QRVIA, form.QRCAP1, form.QRLOCAL})
            label->setCaption(QString());
        form.QRImage->setPicture(Bitmap());
        const QImage page = renderPage(*form.QREP);
        // The search takes in the margins as well, so this also relies on inkIn not counting the
        // grey of the sheet as ink.
        QCOMPARE(inkIn(page, page.rect()), QRect());

        // An emptied label lying on another covers nothing of it.
        form.QRCITTADEST->setCaption(QStringLiteral("Roma RM"));
        const QImage withCity = renderPage(*form.QREP);
        const QPoint city = onSheet(form.QRCITTADEST->left(), form.QRCITTADEST->top());
        QVERIFY(!inkIn(withCity, QRect(city, QSize(form.QRCITTADEST->width(), 20))).isEmpty());
        QCOMPARE(form.QRPROV->width(), 0);
    }

    // The band is taller than the space between the margins; the page is still one.
    void oneA4LandscapePage()
    {
        ProgramRun run;
        run.start();
        QTemporaryDir dir;
        const QString path = dir.filePath("page.pdf");
        {
            // The inner scope ends the painter first and then the writer, in reverse order of
            // declaration. The file is complete only after that, so it is read outside.
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            // Without margins of the writer's own the painter starts at the corner of the paper,
            // and the report's 5 mm are not added to others.
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            run.report().QREP->render(painter);
        }
        const QByteArray pdf = ProgramRun::readFile(path);
        // The line end after the name keeps the page tree's "/Type /Pages" entry out of the count.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
        const ReportRect band = run.report().QRBAND->size();
        QCOMPARE(band.height.millimetres(), 204.7875);
        // The margins leave 200 mm, less than the band's 204.79, but from the top margin it ends
        // at 209.79 mm, still on the 210 mm sheet.
        QVERIFY(5 + band.height.millimetres() < 210);
    }
};

PLICORA_TEST_MAIN(ReportTest)
#include "tst_report.moc"
