#include "tests/support/TestSupport.h"

#include "platform/Report.h"
#include "platform/ReportLayout.h"
#include "src/QREPU.h"
#include "src/core/Envelope.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <climits>

namespace {

constexpr double kScreenDpi = 96;

QByteArray storedLayout()
{
    QFile file(QStringLiteral(":/forms/QREPU.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The whole A4 landscape sheet at 96 dpi, from its top-left corner.
QImage renderPage(const Report& report)
{
    QImage page(1123, 794, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(QColor(200, 200, 200));
    QPainter painter(&page);
    report.render(painter);
    return page;
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The smallest rectangle holding every dark pixel of the area.
QRect inkIn(const QImage& page, const QRect& area)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(page.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

// The sheet position of a band position: the band starts at the 5 mm margins (18.9 pixels).
QPoint onSheet(int left, int top)
{
    return {left + 19, top + 19};
}

Bitmap solidPicture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return Bitmap(image, 24);
}

} // namespace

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
        QTest::newRow("120 dpi") << 120.0 << 530 << 394;
    }
    void layoutLoadsByTenths()
    {
        QFETCH(double, dpi);
        Report report(nullptr, dpi);
        loadReportLayout(report, storedLayout());
        const ReportObject* label = report.titleBand()->find("QRINTEST1");
        QVERIFY(label);
        QTEST(label->left(), "left");
        QTEST(label->top(), "top");
        QCOMPARE(label->size().left.millimetres(), 112.18333);
        QCOMPARE(report.titleBand()->objects().size(), std::size_t{12});
        QCOMPARE(report.page().paper.id(), QPageSize::A4);
        QVERIFY(report.page().landscape);
        QCOMPARE(report.page().topMargin.millimetres(), 5.0);
    }

    void pixelPositionsConvertAtScreenResolution()
    {
        Report report(nullptr, 120);
        loadReportLayout(report, storedLayout());
        ReportObject* label = report.titleBand()->find("QRVIA");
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
        QVERIFY(form.QRINTEST1->width() > 10 * shortWidth);
        QCOMPARE(form.QRINTEST1->left(), left);
        QCOMPARE(form.QRINTEST1->top(), top);
        QCOMPARE(form.QRINTEST1->height(), 20);
        form.QRPROV->setCaption(QString());
        QCOMPARE(form.QRPROV->width(), 0);
    }

    void imageKeepsItsOwnCopy()
    {
        Report report(nullptr, kScreenDpi);
        loadReportLayout(report, storedLayout());
        auto* image = dynamic_cast<ReportImage*>(report.titleBand()->find("QRImage"));
        QVERIFY(image);
        QImage source(10, 10, QImage::Format_RGB32);
        source.fill(Qt::red);
        image->setPicture(Bitmap(source, 24));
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
        form.QRINTEST1->setLeft(810);
        form.QRINTEST1->setTop(450);

        const QImage page = renderPage(*form.QREP);

        // Outside the band the sheet is untouched; inside, white.
        QCOMPARE(page.pixelColor(5, 5), QColor(200, 200, 200));
        QCOMPARE(page.pixelColor(600, 700), QColor(Qt::white));
        const QPoint origin = onSheet(810, 450);
        const QRect line = inkIn(page, QRect(origin.x() - 10, origin.y() - 10, 300, 40));
        QVERIFY(!line.isEmpty());
        QVERIFY2(qAbs(line.left() - origin.x()) <= 2, qPrintable(QString::number(line.left())));
        QVERIFY(line.top() >= origin.y() && line.top() <= origin.y() + 6);
        QVERIFY(line.bottom() < origin.y() + form.QRINTEST1->height());
        QVERIFY(qAbs(line.width() - form.QRINTEST1->width()) <= 3);

        // The logo: 200 x 150 pixels cut to 105 x 73 at the image's place, over QRMITT1.
        const QPoint logo = onSheet(form.QRImage->left(), form.QRImage->top());
        const QRect logoInk =
            inkIn(page, QRect(logo.x() - 5, logo.y() - 5, 130, 100)) & QRect(logo, QSize(105, 73));
        QCOMPARE(logoInk, QRect(logo, QSize(105, 73)));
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
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            run.report().QREP->render(painter);
        }
        const QByteArray pdf = ProgramRun::readFile(path);
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
        const ReportRect band = run.report().QRBAND->size();
        QCOMPARE(band.height.millimetres(), 204.7875);
        QVERIFY(5 + band.height.millimetres() < 210);
    }
};

PLICORA_TEST_MAIN(ReportTest)
#include "tst_report.moc"
