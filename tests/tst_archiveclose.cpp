#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "src/MainU.h"
#include "src/core/Archive.h"
#include "ui_MainU.h"

// Closing the main window ends the run, so it has a test program of its own.
class ArchiveCloseTest : public QObject {
    Q_OBJECT
private slots:
    void closeBoxClosesTheArchive()
    {
        ProgramRun run;
        run.start();
        run.main().ui->INTEST1->setText(QStringLiteral("Mario"));
        run.main().ui->SalvaBtn->click();
        QVERIFY(FileIndirizzi.isOpen());

        run.main().close();
        QVERIFY(run.dialogs().shown.empty());
        QVERIFY(!FileIndirizzi.isOpen());
        QVERIFY(Application::instance().terminated());
        QCOMPARE(QFileInfo(run.workDir() + kArchivio).size(), 348);
    }
};

PLICORA_TEST_MAIN(ArchiveCloseTest)
#include "tst_archiveclose.moc"
