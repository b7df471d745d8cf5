/*
 * Runs the main form against settings files in the program directory and compares the four edit
 * boxes, the bytes on disk and the message boxes shown. Each test builds its own ProgramRun, puts
 * files in place, and only then calls start(), because the form reads its settings while starting.
 * After that the tests press the form's buttons, and LeggiAllineamento() reads the file again so
 * that what was saved can be told from what is merely displayed.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/IniFile.h"
#include "src/MainU.h"
#include "ui_MainU.h"

#include <QFile>

#include <unistd.h>

namespace {

// Appended straight to programDir() and workDir(), so both must end with a separator.
const QString kIni = QStringLiteral("Allinea1.ini");

// The order follows the keys EDIT1 to EDIT4, so a mismatch at index 2 points to EDIT3.
QStringList boxes(TMainFM& form)
{
    return {form.ui->Edit1->text(), form.ui->Edit2->text(), form.ui->Edit3->text(),
            form.ui->Edit4->text()};
}

// What the four boxes show when no key could be read. It differs from the 350, 650, 200 and 300
// that the reset button fills in, which lets the tests tell the two apart.
const QStringList kDefault(4, QStringLiteral("default value"));

} // namespace

class AlignmentTest : public QObject {
    Q_OBJECT
private slots:
    void activationReadsSettings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        const QStringList saved{"350", "650", "200", "300"};
        // A null array, unlike an empty one, tells the test to write no file at all.
        QTest::newRow("no file") << QByteArray() << kDefault;
        // This row ends its lines with CR LF and the later ones with LF alone, so both endings
        // must be read.
        QTest::newRow("Salva's own form")
            << QByteArray("[ALLINEA]\r\nEDIT1=350\r\nEDIT2=650\r\nEDIT3=200\r\nEDIT4=300\r\n")
            << saved;
        QTest::newRow("other section only") << QByteArray("[ALTRO]\nEDIT1=5\n") << kDefault;
        // The fallback works key by key: only the third box falls back, the other three keep their
        // saved values.
        QTest::newRow("one key missing")
            << QByteArray("[ALLINEA]\nEDIT1=350\nEDIT2=650\nEDIT4=300\n")
            << QStringList{"350", "650", "default value", "300"};
        QTest::newRow("empty value is not missing")
            << QByteArray("[ALLINEA]\nEDIT1=\nEDIT2=650\nEDIT3=200\nEDIT4=300\n")
            << QStringList{"", "650", "200", "300"};
        QTest::newRow("names without regard to case, blanks ignored")
            << QByteArray("[ allinea ]\n  edit1 = 350  \nEdit2=650\nEDIT3 =200\nedit4= 300\n")
            << saved;
        // EDIT1=1 and EDIT4=4 stand in neighbouring sections; a reader that ignored section limits
        // would show 1 in the first box.
        QTest::newRow("comments, other keys and sections have no effect")
            << QByteArray("; note\n[PRIMA]\nEDIT1=1\n[ALLINEA]\nEDITC=9\nEDIT1=350\nEDIT2=650\n"
                          "EDIT3=200\nEDIT4=300\n[DOPO]\nEDIT4=4\n")
            << saved;
        QTest::newRow("values outside the spinners' range kept")
            << QByteArray("[ALLINEA]\nEDIT1=-20\nEDIT2=1000\nEDIT3=7\nEDIT4=abc\n")
            << QStringList{"-20", "1000", "7", "abc"};
        // Quotes go only as a matching outer pair: "200' keeps both marks, and ""300"" loses one
        // pair and still shows "300".
        QTest::newRow("one pair of matching quotes dropped")
            << QByteArray(
                   "[ALLINEA]\nEDIT1=\"350\"\nEDIT2='650'\nEDIT3=\"200'\nEDIT4=\"\"300\"\"\n")
            << QStringList{"350", "650", "\"200'", "\"300\""};
        QTest::newRow("first of duplicate keys")
            << QByteArray("[ALLINEA]\nEDIT1=1\nEDIT1=2\nEDIT2=650\nEDIT3=200\nEDIT4=300\n")
            << QStringList{"1", "650", "200", "300"};
    }
    void activationReadsSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        ProgramRun run;
        if (!file.isNull())
            run.writeFile(run.programDir() + kIni, file);
        run.start();
        QCOMPARE(boxes(run.main()), shown);
        QCOMPARE(QFile::exists(run.programDir() + kIni), !file.isNull()); // reading creates nothing
    }

    void settingsLiveInTheProgramDirectory()
    {
        ProgramRun run;
        const QByteArray decoy("[ALLINEA]\nEDIT1=1\nEDIT2=2\nEDIT3=3\nEDIT4=4\n");
        // The decoy has values for all four keys, so reading the current directory by mistake
        // would show 1 to 4 instead of the defaults.
        run.writeFile(run.workDir() + kIni, decoy);
        run.start();
        QCOMPARE(boxes(run.main()), kDefault);

        run.main().ResetBtnClick(nullptr);
        run.main().ui->Salvaallbtn->click();
        QCOMPARE(ProgramRun::readFile(run.workDir() + kIni), decoy);
        QVERIFY(QFile::exists(run.programDir() + kIni));
    }

    void resetShowsDefaultsAndSavesNothing()
    {
        ProgramRun run;
        run.start();
        run.main().ui->ResetBtn->click();
        QCOMPARE(boxes(run.main()), (QStringList{"350", "650", "200", "300"}));
        QVERIFY(!QFile::exists(run.programDir() + kIni));
        // Reading again with no file brings the default texts back, which shows that the reset
        // changed the boxes alone.
        run.main().LeggiAllineamento();
        QCOMPARE(boxes(run.main()), kDefault);
    }

    void salvaReplacesTheWholeFile()
    {
        ProgramRun run;
        // The comment, the other section and the extra key EDITC must all be gone after saving,
        // and the keys come out in fixed order whatever their order here.
        run.writeFile(run.programDir() + kIni,
                      "; comment\n[ALTRO]\nX=1\n[ALLINEA]\nEDITC=9\nEDIT4=1\nEDIT1=2\n");
        run.start();
        run.main().ui->ResetBtn->click();
        // One step adds 5, taking the first box from 350 to 355.
        run.main().ui->UpDown1->step(1);
        run.main().ui->Edit4->setText(QStringLiteral("default value")); // stored unchecked
        run.main().ui->Salvaallbtn->click();
        QCOMPARE(run.dialogs().shown.size(), std::size_t{0});
        QCOMPARE(ProgramRun::readFile(run.programDir() + kIni),
                 QByteArray("[ALLINEA]\r\nEDIT1=355\r\nEDIT2=650\r\nEDIT3=200\r\n"
                            "EDIT4=default value\r\n"));
        run.main().LeggiAllineamento();
        QCOMPARE(boxes(run.main()), (QStringList{"355", "650", "200", "default value"}));
    }

    void failedSalvaKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnlyDirectory");
        QTest::newRow("read-only directory") << true;
        QTest::newRow("read-only file") << false;
    }
    void failedSalvaKeepsTheOldFile()
    {
        // Root could write in spite of the permissions, so the failure under test would not
        // happen.
        if (geteuid() == 0)
            QSKIP("root ignores file permissions; scripts/test runs this as an unprivileged user");
        QFETCH(bool, readOnlyDirectory);
        ProgramRun run;
        const QString path = run.programDir() + kIni;
        const QByteArray old("[ALLINEA]\nEDIT1=5\nEDIT2=10\nEDIT3=15\nEDIT4=20\n");
        run.writeFile(path, old);
        run.start();
        const QString locked = readOnlyDirectory ? run.programDir() : path;
        // Locked only after start(), once the settings are read. The execute bit keeps the
        // directory searchable, so its file can still be reached.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        // The reset values differ from the 5, 10, 15 and 20 on disk, so even a partial write would
        // show in the last comparison.
        run.main().ui->ResetBtn->click();
        run.main().ui->Salvaallbtn->click();
        // Done before the checks, because a failing QCOMPARE returns from the function at once and
        // would leave the path locked.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(run.dialogs().texts(), QStringList{"Unable to write to " + path + "."});
        QCOMPARE(run.dialogs().shown.front().kind, ShownBox::ErrorBox);
        QCOMPARE(ProgramRun::readFile(path), old);
    }
};

PLICORA_TEST_MAIN(AlignmentTest)
#include "tst_alignment.moc"
