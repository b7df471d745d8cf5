/*
 * Drives the print and preview buttons of a running program and checks what reaches the report,
 * the screen and the spooler. A typical test writes the alignment file, starts the program, fills
 * in an address and clicks; the click then fills the captions, moves the band's objects by the
 * four corrections and prints or previews. The settings must be written before the start, and a
 * PreviewCloser must exist before a preview click, because the tests read its result as soon as
 * the click returns. Tests that need a real queue skip themselves when there is none.
 */
#include "tests/support/TestSupport.h"

#include "platform/ImageView.h"
#include "platform/Report.h"
#include "src/MainU.h"
#include "src/QREPU.h"
#include "tests/support/Ink.h"
#include "ui_MainU.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

namespace {

const QString kIni = QStringLiteral("Allinea1.ini");
const QString kRejectingQueue = QStringLiteral("PlicoraReject");
// Compared with the shown box character by character, so the carriage returns and the leading
// blanks count.
const QString kNoRecipient = QStringLiteral("..ERRORE.. !!\r"
                                            "  Impossibile stampare il bollettino,\r"
                                            "  non sono stati caricati i dati !");

// Fills both recipient lines, since a request with either one empty is refused. Several tests
// expect "Mario Rossi" back as the caption of QRINTEST1, so the two must change together.
void fillAddress(Ui::TMainFM& ui)
{
    ui.INTEST1->setText(QStringLiteral("Mario Rossi"));
    ui.INTEST2->setText(QStringLiteral("Presso Bianchi"));
    ui.VIADEST->setText(QStringLiteral("Via Roma 1"));
    ui.CAPDEST->setText(QStringLiteral("00100"));
    ui.CITTADEST->setText(QStringLiteral("Roma"));
    ui.PROV->setText(QStringLiteral("RM"));
    ui.MITT1->setText(QStringLiteral("Ditta Srl"));
    ui.MITT2->setText(QStringLiteral("Ufficio"));
    ui.VIA->setText(QStringLiteral("Via Po 2"));
    ui.CAP->setText(QStringLiteral("10100"));
    ui.LOCAL->setText(QStringLiteral("Torino"));
}

// The defaulted comparison lets whole lists of positions be compared in one check.
struct Position {
    int left, top;
    bool operator==(const Position&) const = default;
};

// Takes the numbers by value in band order, so a list taken before a click still holds the old
// places afterwards. The expected rows of placesByCorrections rely on that order.
QList<Position> positions(const TQRFM& form)
{
    QList<Position> out;
    for (const auto& object : form.QRBAND->objects())
        out.append({object->left(), object->top()});
    return out;
}

// The name must be that of an object on the band, because the result of the lookup is used
// directly.
Position positionOf(const TQRFM& form, const char* name)
{
    const ReportObject* object = form.QRBAND->find(QString::fromLatin1(name));
    return {object->left(), object->top()};
}

// Runs a check inside the preview once it opens, then closes it; watches for its lifetime.
class PreviewCloser {
public:
    // Polls from a timer because the code after a preview click runs only once the preview has
    // been dealt with; the check has to happen inside the event loop that runs meanwhile. Without
    // a check it just closes the dialog.
    explicit PreviewCloser(std::function<void(QPrintPreviewDialog*)> check = {})
        : check_(std::move(check))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QPrintPreviewDialog* dialog = openPreview();
            if (!dialog)
                return;
            // Set before the check runs, so the preview counts as opened even if the check fails.
            opened_ = true;
            // Stopped first because a check may click buttons and process events, and another tick
            // would then enter this code again.
            timer_.stop();
            // A failing QVERIFY inside the check returns from the check alone, so the dialog is
            // still closed and the click can end.
            if (check_)
                check_(dialog);
            dialog->close();
        });
        timer_.start();
    }
    bool opened() const { return opened_; }

private:
    QTimer timer_;
    bool opened_ = false;
    std::function<void(QPrintPreviewDialog*)> check_;
};

constexpr int kCheckDpi = 200;

// QRINTEST1's box on the sheet, in pixels at dpi.
QRect lineArea(const TQRFM& form, int dpi)
{
    // Box positions count from a margin of 5 mm, so it is added before the conversion to pixels.
    // At 200 dpi the margin is 5 / 25.4 * 200 = 39.4 pixels; the sum is rounded once, not each
    // part.
    const ReportRect& box = form.QRINTEST1->size();
    const Length margin = Length::fromMillimetres(5);
    return QRect(qRound((margin + box.left).toDevice(dpi)),
                 qRound((margin + box.top).toDevice(dpi)), qRound(box.width.toDevice(dpi)),
                 qRound(box.height.toDevice(dpi)));
}

bool spoolerReachable()
{
    // The default printer's name is empty both when no spooler answers and when it has no default
    // queue, so one test covers the two cases.
    return !QPrinterInfo::defaultPrinterName().isEmpty();
}

// Gives back standard output only. A program that cannot be started yields an empty string, which
// the callers notice when the text they look for is not in it.
QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT
private slots:
    // Either line being empty is enough for a refusal. The last row shows that the guard tests for
    // emptiness without trimming: a single blank in each line passes.
    void guard_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<bool>("passes");
        QTest::newRow("first empty") << QString() << "Presso Bianchi" << false;
        QTest::newRow("second empty") << "Mario Rossi" << QString() << false;
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("one blank each") << " "
                                        << " " << true;
    }
    void guard()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(bool, passes);
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"350", "650", "200", "300"}));
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        ui.INTEST1->setText(line1);
        ui.INTEST2->setText(line2);
        ui.Edit1->setText(QStringLiteral("355")); // a spinner step not saved
        // Moves the focus away from INTEST1, so that finding it there later proves that the
        // program put it back.
        ui.MITT1->setFocus();
        const QList<Position> before = positions(run.report());
        const PreviewCloser closer;
        ui.preview->click();
        settle();
        QCOMPARE(closer.opened(), passes);
        // The unsaved 355 gives way to the saved 350 whether the request was refused or not.
        QCOMPARE(ui.Edit1->text(), QStringLiteral("350"));
        QCOMPARE(QApplication::focusWidget(), ui.INTEST1);
        if (passes) {
            QVERIFY(run.dialogs().shown.empty());
            QCOMPARE(run.report().QRINTEST1->caption(), QStringLiteral(" "));
            return;
        }
        QCOMPARE(run.dialogs().shown.size(), std::size_t{1});
        QCOMPARE(run.dialogs().shown[0].kind, ShownBox::Error);
        QCOMPARE(run.dialogs().shown[0].text, kNoRecipient);
        // A refused request stops before the fill: the caption is still the object's own name and
        // no object has moved.
        QCOMPARE(run.report().QRINTEST1->caption(), QStringLiteral("QRINTEST1"));
        QCOMPARE(positions(run.report()), before);
    }

    // The saved values are, in order, recipient top, recipient left, sender top and sender left,
    // each added to a base position. With 350, 650, 200 and 300, QRINTEST1 goes from (160, 100) to
    // (810, 450) and QRMITT1 from (24, 63) to (324, 263). QRMITT2 takes no correction and stays at
    // (28, 94) in each row.
    void placesByCorrections_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QList<Position>>("expected");
        // QRINTEST1, QRINTEST2, QRVIADEST, QRCAPDEST, QRMITT1, QRMITT2, QRVIA, QRCAP1, QRLOCAL,
        // QRCITTADEST, QRPROV, QRImage: their order on the band.
        QTest::newRow("reset values")
            << QStringList{"350", "650", "200", "300"}
            << QList<Position>{{810, 450}, {810, 470}, {810, 490}, {660, 510},
                               {324, 263}, {28, 94},   {324, 283}, {324, 303},
                               {324, 303}, {810, 510}, {810, 510}, {324, 203}};
        QTest::newRow("all zero") << QStringList{"0", "0", "0", "0"}
                                  << QList<Position>{{160, 100}, {160, 120}, {160, 140}, {10, 160},
                                                     {24, 63},   {28, 94},   {24, 83},   {24, 103},
                                                     {24, 103},  {160, 160}, {160, 160}, {24, 3}};
        // A negative correction moves upwards: 100 - 20 = 80 for QRINTEST1, while the sender's
        // objects stay where they are.
        QTest::newRow("negative first")
            << QStringList{"-20", "0", "0", "0"}
            << QList<Position>{{160, 80}, {160, 100}, {160, 120}, {10, 140},  {24, 63},   {28, 94},
                               {24, 83},  {24, 103},  {24, 103},  {160, 140}, {160, 140}, {24, 3}};
    }
    void placesByCorrections()
    {
        QFETCH(QStringList, saved);
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings(saved));
        run.start();
        fillAddress(*run.main().ui);
        const PreviewCloser closer;
        run.main().ui->preview->click();
        // Checked right after the click, without settling, because the click comes back only when
        // the preview has been closed.
        QVERIFY(closer.opened());
        QTEST(positions(run.report()), "expected");
        QVERIFY(run.dialogs().shown.empty());
    }

    // The groups before the failing box are placed, none after; nothing is put out.
    void failingBoxStopsPlacing_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("Edit1") << 0;
        QTest::newRow("Edit2") << 1;
        QTest::newRow("Edit3") << 2;
        QTest::newRow("Edit4") << 3;
    }
    void failingBoxStopsPlacing()
    {
        QFETCH(int, failing);
        QStringList saved{"0", "0", "0", "0"};
        // A fraction is not an integer, so the conversion of this one box fails while the other
        // three hold a valid 0.
        saved[failing] = QStringLiteral("1.5");
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings(saved));
        run.start();
        fillAddress(*run.main().ui);
        TQRFM& form = run.report();
        // The places before the click are kept, since a group that is never reached must still
        // have them.
        const Position intest = positionOf(form, "QRINTEST1");
        const Position logo = positionOf(form, "QRImage");
        const PreviewCloser closer;
        run.main().ui->preview->click();
        settle();
        QVERIFY(!closer.opened());
        QCOMPARE(run.dialogs().texts(), QStringList{"'1.5' is not a valid integer value."});
        QCOMPARE(form.QRINTEST1->caption(), QStringLiteral("Mario Rossi"));
        // The boxes are converted and applied one after the other: recipient top, recipient left,
        // sender top, sender left. With Edit3 failing (2), the recipient is already at 160, 100,
        // but the logo's top is unchanged.
        QCOMPARE(positionOf(form, "QRINTEST1").top, failing > 0 ? 100 : intest.top);
        QCOMPARE(positionOf(form, "QRINTEST1").left, failing > 1 ? 160 : intest.left);
        QCOMPARE(positionOf(form, "QRImage").top, failing > 2 ? 3 : logo.top);
        // The same in each row: the logo's left depends on Edit4, which either fails itself or is
        // not reached.
        QCOMPARE(positionOf(form, "QRImage").left, logo.left);
        QCOMPARE(positionOf(form, "QRMITT2"), (Position{28, 94}));
    }

    // Without a settings file the boxes hold a default text that is no number. The first
    // conversion fails and ends the request, so there is one message and not four.
    void missingSettingsNameTheDefault()
    {
        ProgramRun run;
        run.start();
        fillAddress(*run.main().ui);
        run.main().ui->StampaBtn->click();
        QCOMPARE(run.dialogs().texts(),
                 QStringList{"'default value' is not a valid integer value."});
    }

    // While the preview is open the main window works, but another request is refused.
    void requestsRefusedWhilePreviewOpen()
    {
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"0", "0", "0", "0"}));
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        fillAddress(ui);
        // Set on the last line of the check. A failure inside the lambda does not leave the test
        // function, so this flag shows that the check ran to its end.
        bool checked = false;
        const PreviewCloser closer([&](QPrintPreviewDialog* dialog) {
            QVERIFY(!dialog->isModal());
            QVERIFY(dialog->windowState() & Qt::WindowMaximized);
            QVERIFY(run.main().isEnabled());
            // Changed so that a second fill would be visible: had either click gone through, the
            // caption would now read "Altro".
            ui.INTEST1->setText(QStringLiteral("Altro"));
            ui.StampaBtn->click();
            ui.preview->click();
            QCOMPARE(run.report().QRINTEST1->caption(), QStringLiteral("Mario Rossi"));
            QVERIFY(run.dialogs().shown.empty());
            checked = true;
        });
        ui.preview->click();
        QVERIFY(closer.opened());
        QVERIFY(checked);
        // The reload of the saved values comes with the events handled in settle(), after the
        // click has returned, so an edit made here is still overwritten by the saved 0.
        ui.Edit2->setText(QStringLiteral("5"));
        settle();
        QCOMPARE(QApplication::focusWidget(), ui.INTEST1);
        QCOMPARE(ui.Edit2->text(), QStringLiteral("0"));
    }

    // Through the real spooler: one A4 page with the first recipient line where it belongs.
    void printsThroughTheSpooler()
    {
        if (!spoolerReachable())
            QSKIP("no print spooler with a default printer");
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"350", "650", "200", "300"}));
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        fillAddress(ui);
        // The process number keeps the title apart from jobs of other runs, since the spooled file
        // is looked up by it.
        const QString title = QStringLiteral("plicora-test-%1").arg(getpid());
        run.report().QREP->printer().setDocName(title);
        QTest::mouseClick(ui.StampaBtn, Qt::LeftButton);
        QVERIFY2(run.dialogs().shown.empty(), qPrintable(run.dialogs().texts().join('|')));

        // The activation after the print: the saved values again, the focus on INTEST1.
        ui.Edit1->setText(QStringLiteral("355"));
        ui.MITT1->setFocus();
        settle();
        QCOMPARE(ui.Edit1->text(), QStringLiteral("350"));
        QCOMPARE(QApplication::focusWidget(), ui.INTEST1);

        const QString pdf = spooledPdf(title);
        QVERIFY2(!pdf.isEmpty(), "no PDF from the spooler");
        const QString info = output(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QRegularExpressionMatch size =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        const double width = size.captured(1).toDouble();
        const double height = size.captured(2).toDouble();
        // In points, A4 is about 841.9 by 595.3. Comparing the longer and the shorter side accepts
        // the page in either orientation, with one point of tolerance.
        const double a4Long = 297 / 25.4 * 72, a4Short = 210 / 25.4 * 72;
        const bool landscape = width > height;
        QVERIFY(qAbs(qMax(width, height) - a4Long) < 1 && qAbs(qMin(width, height) - a4Short) < 1);

        // The page as the spooler made it, against the same page from the renderer: the first
        // recipient line's ink must start at the same place.
        QTemporaryDir dir;
        // The gray and single file options together give exactly page.pgm, without a page number
        // in the name.
        output(QStringLiteral("pdftoppm"), {"-r", QString::number(kCheckDpi), "-gray",
                                            "-singlefile", pdf, dir.filePath("page")});
        QImage spooled(dir.filePath("page.pgm"));
        QVERIFY(!spooled.isNull());
        // Drawn from the report as the print left it and at the same resolution, so the pixel
        // positions of both images can be compared directly.
        const QImage reference = renderedPage(*run.report().QREP, kCheckDpi, Qt::white);
        const QRect expected = inkIn(reference, lineArea(run.report(), kCheckDpi));
        QVERIFY(!expected.isEmpty());
        // Widened by 40 pixels, about 5 mm, on each side. That is ten times the tolerance, so a
        // misplaced line is found and measured instead of merely being missed.
        const QRect search = expected.adjusted(-40, -40, 40, 40);
        QRect found;
        // A landscape page is taken as it is. A portrait one holds the envelope turned, so both
        // quarter turns are tried and the first with ink in the search area is used.
        for (int turn : {0, 90, -90}) {
            if ((turn == 0) != landscape)
                continue;
            const QImage page = spooled.transformed(QTransform().rotate(turn));
            found = inkIn(page, search);
            if (!found.isEmpty())
                break;
        }
        QVERIFY(!found.isEmpty());
        const double pixelMm = 25.4 / kCheckDpi;
        qInfo("first line ink at %.2f, %.2f mm; the renderer puts it at %.2f, %.2f mm",
              found.left() * pixelMm, found.top() * pixelMm, expected.left() * pixelMm,
              expected.top() * pixelMm);
        // One pixel is 0.127 mm, so a shift of three pixels (0.38 mm) passes and one of four (0.51
        // mm) fails.
        QVERIFY(qAbs(found.left() - expected.left()) * pixelMm <= 0.5);
        QVERIFY(qAbs(found.top() - expected.top()) * pixelMm <= 0.5);
        // Reached only when all checks passed; after a failure the spooled file stays for
        // inspection.
        QFile::remove(pdf);
    }

    // The queue's paper never replaces A4; the orientation and copies chosen stay.
    void keepsA4WhateverTheDialogsChose()
    {
        if (!spoolerReachable())
            QSKIP("no print spooler with a default printer");
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"350", "650", "200", "300"}));
        run.start();
        fillAddress(*run.main().ui);
        QPrinter& printer = run.report().QREP->printer();
        const QString title = QStringLiteral("plicora-letter-%1").arg(getpid());
        printer.setDocName(title);
        // Paper and orientation are both set to something the test can tell apart afterwards:
        // Letter must turn into A4, while Portrait must survive.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        run.main().ui->StampaBtn->click();
        QVERIFY(run.dialogs().shown.empty());
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        const QString pdf = spooledPdf(title);
        QVERIFY2(!pdf.isEmpty(), "no PDF from the spooler");
        const QString info = output(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo adds the paper's name in brackets when it knows the size, so this checks the
        // finished document and not just the printer object.
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        QFile::remove(pdf);
    }

    // The report keeps its copy of the logo until the next fill.
    void fillCopiesTheLogo()
    {
        ProgramRun run;
        run.start();
        QImage logo(98, 50, QImage::Format_RGB32);
        logo.fill(Qt::red);
        run.main().ui->Image2->setPicture(Bitmap(logo, 24));
        // Called directly, as the fill needs neither a printer nor a preview.
        CaricaBusta();
        // Emptying the window's picture must not reach the report; the second fill then takes over
        // the empty picture.
        run.main().ui->Image2->clear();
        QCOMPARE(run.report().QRImage->picture().image().pixelColor(0, 0), QColor(Qt::red));
        CaricaBusta();
        QVERIFY(run.report().QRImage->picture().isEmpty());
        // No address was typed, so this caption comes out as one blank and QRMITT2 shrinks to no
        // width.
        QCOMPARE(run.report().QRCITTADEST->caption(), QStringLiteral(" "));
        QCOMPARE(run.report().QRMITT2->width(), 0);
    }

    // Cancel in the progress window while it comes up: nothing is printed and nothing said.
    // The job goes to a file here, so that what arrives is seen at once.
    void cancelInTheProgressWindow_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("not cancelled") << false;
    }
    void cancelInTheProgressWindow()
    {
        QFETCH(bool, cancel);
        if (QPrinterInfo::defaultPrinterName().isEmpty())
            QSKIP("no printer installed: printing does nothing");
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"350", "650", "200", "300"}));
        run.start();
        fillAddress(*run.main().ui);
        const QString pdf = run.workDir() + QStringLiteral("envelope.pdf");
        // With a file name set, QPrinter writes a PDF itself instead of handing the job to the
        // spooler.
        run.report().QREP->printer().setOutputFileName(pdf);
        bool pressed = false;
        QTimer watch;
        // The print runs inside the click, so the progress window can only be caught from a timer
        // that fires while events are handled. An interval of 0 looks each time the event loop has
        // nothing else to do.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* button = window->findChild<QPushButton*>();
                    button && window->isVisible() && button->text() == QStringLiteral("Cancel")) {
                    if (cancel)
                        button->click();
                    // Set in both rows, as it records that the window was seen, not that the
                    // button was clicked.
                    pressed = true;
                }
        });
        watch.start(0);
        run.main().ui->StampaBtn->click();
        watch.stop();
        QVERIFY(pressed); // the progress window showed
        QVERIFY2(run.dialogs().shown.empty(), qPrintable(run.dialogs().texts().join('|')));
        // A cancelled job must leave no file at all, while the row without cancelling proves that
        // the same setup does produce one.
        QCOMPARE(QFileInfo::exists(pdf), !cancel);
    }

    void refusedJobShowsTheSpoolersReason()
    {
        if (QPrinterInfo::printerInfo(kRejectingQueue).isNull())
            QSKIP("no queue that rejects jobs");
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings({"350", "650", "200", "300"}));
        run.start();
        fillAddress(*run.main().ui);
        // Set after the start, so that only this report's printer goes to the rejecting queue.
        run.report().QREP->printer().setPrinterName(kRejectingQueue);
        run.main().ui->StampaBtn->click();
        QCOMPARE(run.dialogs().shown.size(), std::size_t{1});
        QCOMPARE(run.dialogs().shown[0].kind, ShownBox::ErrorBox);
        QVERIFY2(run.dialogs().shown[0].text.contains(QStringLiteral("not accepting jobs")),
                 qPrintable(run.dialogs().shown[0].text));
        // The preview paints no job: the spooler's old answer is not shown again.
        const PreviewCloser closer;
        run.main().ui->preview->click();
        QVERIFY(closer.opened());
        // Still the one box from the refused print; the preview has added none.
        QCOMPARE(run.dialogs().shown.size(), std::size_t{1});
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// at the end.
PLICORA_TEST_MAIN(PrintTest)
#include "tst_print.moc"
