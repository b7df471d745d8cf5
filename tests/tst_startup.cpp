#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "src/MainU.h"
#include "ui_MainU.h"

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void createHidesModifyAndDelete()
    {
        ProgramRun run;
        run.start();
        QVERIFY(!run.main().ui->ModificaBtn->isVisible());
        QVERIFY(!run.main().ui->Cancellabtn->isVisible());
        QCOMPARE(Application::instance().hintColor(), QColor(255, 255, 0));
        QCOMPARE(QApplication::focusWidget(), run.main().ui->INTEST1);
    }
};

PLICORA_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
