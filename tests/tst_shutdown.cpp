/*
 * Ends the program in several ways and checks that the main loop returns 0, that terminating is
 * emitted once and that no dialog appears. roads() runs road() in a child process for each row and
 * names the way in an environment variable, without which road() skips. In the child, a zero timer
 * performs the action once app.run() is turning the loop, and a second timer stops a loop that
 * does not end.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "src/MainU.h"
#include "tests/support/ChildProcess.h"
#include "ui_MainU.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Termination lasts for the rest of a process, so each road runs in a child process of its own.
const char* const kRoadVariable = "PLICORA_SHUTDOWN_ROAD";
constexpr int kLoopTimeoutMs = 10000;

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void roads_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"close box", "CHIUDI", "CHIUDI then close box", "close box twice",
                                 "CHIUDI in a nested loop"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void roads()
    {
        QFETCH(QString, road);
        // Twice the loop's own limit, so that a hang is reported by the check in the child first.
        runTestInChild(*this, "road", {{kRoadVariable, road}}, 2 * kLoopTimeoutMs);
    }

    // One road to the end of the program, run by roads() in a child process.
    void road()
    {
        const QString road = qEnvironmentVariable(kRoadVariable);
        if (road.isEmpty())
            QSKIP("run by roads() in a child process");
        Application& app = Application::instance();
        ProgramRun run;
        run.start();
        TMainFM& form = run.main();
        QSignalSpy terminating(&app, &Application::terminating);
        bool nestedLoopEnded = false;
        QTimer::singleShot(0, &form, [&] {
            if (road == QLatin1String("close box")) {
                form.close();
            } else if (road == QLatin1String("CHIUDI")) {
                QTest::mouseClick(form.ui->ChiudiBtn, Qt::LeftButton);
            } else if (road == QLatin1String("CHIUDI then close box")) {
                QTest::mouseClick(form.ui->ChiudiBtn, Qt::LeftButton);
                form.close();
            } else if (road == QLatin1String("close box twice")) {
                form.close();
                // Closing a window that is already closed must not emit terminating again.
                form.close();
            } else {
                QEventLoop nested;
                // Queued before exec(), so the click happens with two loops running, and both have
                // to end.
                QTimer::singleShot(0, &form,
                                   [&] { QTest::mouseClick(form.ui->ChiudiBtn, Qt::LeftButton); });
                nested.exec();
                nestedLoopEnded = true;
            }
        });
        bool timedOut = false;
        QTimer::singleShot(kLoopTimeoutMs, &form, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCOMPARE(app.run(), 0);
        QVERIFY(!timedOut);
        QVERIFY(app.terminated());
        QCOMPARE(terminating.count(), 1);
        // Covers the three roads that finish with the close box. CHIUDI alone, nested or not, ends
        // the program with the form still showing.
        QCOMPARE(form.isVisible(), !road.endsWith(QLatin1String("close box")) &&
                                       !road.endsWith(QLatin1String("twice")));
        if (road == QLatin1String("CHIUDI in a nested loop"))
            QVERIFY(nestedLoopEnded);
        QVERIFY(run.dialogs().shown.empty());
    }
};

PLICORA_TEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
