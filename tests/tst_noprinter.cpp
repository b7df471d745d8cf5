/*
 * Clicks the print button while the spooler address points nowhere, then checks that no box or new
 * window shows and the report is idle, although its fill and placing have run. The address is set
 * in the test object's constructor, so it is in place before the slot starts the program.
 */
#include "tests/support/TestSupport.h"

#include "platform/Report.h"
#include "src/MainU.h"
#include "src/QREPU.h"
#include "ui_MainU.h"

// A machine without printers: the spooler this program would ask is not there.
class NoPrinterTest : public QObject {
    Q_OBJECT
public:
    NoPrinterTest() { qputenv("CUPS_SERVER", "/nonexistent/cups.sock"); }

private slots:
    void printDoesNothingAndShowsNothing()
    {
        ProgramRun run;
        run.writeFile(run.programDir() + QStringLiteral("Allinea1.ini"),
                      "[ALLINEA]\nEDIT1=0\nEDIT2=0\nEDIT3=0\nEDIT4=0\n");
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        ui.INTEST1->setText(QStringLiteral("Mario Rossi"));
        ui.INTEST2->setText(QStringLiteral("Presso Bianchi"));
        const QWidgetList before = QApplication::topLevelWidgets();
        ui.StampaBtn->click();
        settle();
        QVERIFY(run.dialogs().shown.empty());
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(before.contains(widget) || !widget->isVisible());
        QVERIFY(!run.report().QREP->busy());
        // The steps before the print still ran.
        QCOMPARE(run.report().QRINTEST1->caption(), QStringLiteral("Mario Rossi"));
        // With all four corrections at 0 the line sits at its base position, 160 across and 100
        // down.
        QCOMPARE(run.report().QRINTEST1->left(), 160);
        QCOMPARE(run.report().QRINTEST1->top(), 100);
    }
};

PLICORA_TEST_MAIN(NoPrinterTest)
#include "tst_noprinter.moc"
