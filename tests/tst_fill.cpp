/*
 * CaricaBusta is run on known box texts and the captions it leaves on the report's labels are
 * compared with the expected ones. Each data row holds two lists, the texts to put into the boxes
 * and the captions to find, matched to widgets purely by position. The test starts the program,
 * marks every label with a filler caption, sets the boxes, calls CaricaBusta and then reads all
 * the labels back. The rows centre on the three joins, where blanks are easily lost or added.
 */
#include "tests/support/TestSupport.h"

#include "platform/Report.h"
#include "src/MainU.h"
#include "src/QREPU.h"
#include "ui_MainU.h"

// Filling the envelope from the main window: each label of the report shows its box's text or
// the join it takes part in, and the joined boxes' own labels show nothing.
class FillTest : public QObject {
    Q_OBJECT
private slots:
    // boxes: INTEST1, INTEST2, VIADEST, CAPDEST, CITTADEST, PROV, MITT1, MITT2, VIA, CAP, LOCAL.
    // captions: QRINTEST1, QRINTEST2, QRVIADEST, QRCAPDEST, QRCITTADEST, QRPROV, QRMITT1,
    // QRMITT2, QRVIA, QRCAP1, QRLOCAL.
    void captions_data()
    {
        // Each row needs eleven entries in both lists: captions() indexes boxes by position, and
        // the shown captions are compared as a whole list, length included.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("captions");
        // City and province are joined by one blank, the two senders by two, and postcode and
        // place by one. The joined text goes to the label of the first part, and the second part's
        // label becomes empty.
        QTest::newRow("all parts")
            << QStringList{"Mario Rossi", "c/o Bianchi", "Via Roma 1", "00100", "Roma",  "RM",
                           "Ditta Srl",   "Ufficio",     "Via Po 2",   "10100", "Torino"}
            << QStringList{"Mario Rossi",
                           "c/o Bianchi",
                           "Via Roma 1",
                           "00100",
                           "Roma RM",
                           "",
                           "Ditta Srl  Ufficio",
                           "",
                           "Via Po 2",
                           "10100 Torino",
                           ""};
        // The separators are put in even between empty parts, so three labels hold only blanks:
        // one, two and one.
        QTest::newRow("all empty") << QStringList(11, QString())
                                   << QStringList{"", "", "", "", " ", "", "  ", "", "", " ", ""};
        // A missing part leaves its separator behind: in front of the province when the city is
        // empty, and at the end when the second sender is.
        QTest::newRow("empty city, empty second sender")
            << QStringList{"Mario Rossi", "c/o Bianchi", "Via Roma 1", "00100",    "",
                           "RM",          "Ditta Srl",   "",           "Via Po 2", "10100",
                           "Torino"}
            << QStringList{"Mario Rossi",
                           "c/o Bianchi",
                           "Via Roma 1",
                           "00100",
                           " RM",
                           "",
                           "Ditta Srl  ",
                           "",
                           "Via Po 2",
                           "10100 Torino",
                           ""};
        // Nothing is trimmed. One blank after Roma, the separator and one before RM add up to
        // three in the caption.
        QTest::newRow("blanks kept")
            << QStringList{"Mario Rossi", "c/o Bianchi", "Via Roma 1", "00100", "  Roma ", " RM ",
                           "Ditta Srl",   "Ufficio",     "Via Po 2",   " 101",  "Torino"}
            << QStringList{"Mario Rossi",
                           "c/o Bianchi",
                           "Via Roma 1",
                           "00100",
                           "  Roma   RM ",
                           "",
                           "Ditta Srl  Ufficio",
                           "",
                           "Via Po 2",
                           " 101 Torino",
                           ""};
        const QString city(34, u'C'), province(34, u'P'), sender(34, u'M'), sender2(34, u'N'),
            place(34, u'L');
        // The joins reach 34 + 1 + 34 = 69, 34 + 2 + 34 = 70 and 5 + 1 + 34 = 40 characters, and
        // the captions must hold them uncut.
        QTest::newRow("longest") << QStringList{"",     "",      "", "",      city, province,
                                                sender, sender2, "", "99999", place}
                                 << QStringList{"",
                                                "",
                                                "",
                                                "",
                                                city + ' ' + province,
                                                "",
                                                sender + "  " + sender2,
                                                "",
                                                "",
                                                "99999 " + place,
                                                ""};
    }
    void captions()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, captions);
        ProgramRun run;
        run.start();
        const Ui::TMainFM& ui = *run.main().ui;
        const TQRFM& report = run.report();
        // This order and that of labels below must stay in step with the lists in captions_data; a
        // swap here would compare one box's text with another's caption.
        const QList<QLineEdit*> boxesInOrder = {ui.INTEST1,   ui.INTEST2, ui.VIADEST, ui.CAPDEST,
                                                ui.CITTADEST, ui.PROV,    ui.MITT1,   ui.MITT2,
                                                ui.VIA,       ui.CAP,     ui.LOCAL};
        const QList<ReportLabel*> labels = {report.QRINTEST1, report.QRINTEST2,   report.QRVIADEST,
                                            report.QRCAPDEST, report.QRCITTADEST, report.QRPROV,
                                            report.QRMITT1,   report.QRMITT2,     report.QRVIA,
                                            report.QRCAP1,    report.QRLOCAL};
        // A label the fill leaves alone would keep this.
        for (qsizetype i = 0; i < labels.size(); ++i)
            labels[i]->setCaption(QStringLiteral("before %1").arg(i));
        QStringList typed;
        for (qsizetype i = 0; i < boxesInOrder.size(); ++i) {
            boxesInOrder[i]->setText(boxes[i]);
            typed << boxesInOrder[i]->text();
        }
        // Reads the boxes back before the fill. If a box had shortened or altered its text, the
        // captions would be judged against input that was never there.
        QCOMPARE(typed, boxes);

        CaricaBusta();

        QStringList shown;
        for (const ReportLabel* label : labels)
            shown << label->caption();
        // Comparing whole lists also catches a label still showing its filler text, which is how
        // an untouched label differs from one deliberately emptied.
        QCOMPARE(shown, captions);
        QVERIFY(run.dialogs().shown.empty());
    }
};

PLICORA_TEST_MAIN(FillTest)
#include "tst_fill.moc"
