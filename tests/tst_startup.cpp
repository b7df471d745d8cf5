/*
 * Checks what the program shows right after start-up: two buttons hidden, the focus in the first
 * field, yellow hints, the title and the icon. Each slot builds its own ProgramRun and calls
 * start() before it looks at the window.
 */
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

    // Tests start as the program does: its title names it, its icon stands on every window.
    void startUpGivesTitleAndIcon()
    {
        QCOMPARE(Application::instance().title(), QStringLiteral("Plicora"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Plicora"));
        // Both images go through ARGB32, because two QImages in different formats do not compare
        // equal even when they look the same.
        const QImage icon = QImage(QStringLiteral(":/forms/Plicora.bmp"), "bmp")
                                .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!icon.isNull());
        ProgramRun run;
        run.start();
        QCOMPARE(run.main()
                     .windowIcon()
                     .pixmap(icon.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 icon);
    }
};

PLICORA_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
