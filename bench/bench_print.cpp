// Times the print road against rendering the same page to a PDF directly, in one run:
// the STAMPA click until the job is handed to the spooler, the Preview click until the preview
// paints its page, and QPdfWriter on its own. Run by hand: build/bench/bench_print [rounds]
#include "bench/BenchDialogs.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/core/Paths.h"
#include "src/MainU.h"
#include "src/Program.h"
#include "src/QREPU.h"
#include "ui_MainU.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes when the preview's page view first paints, then closes the preview.
class PreviewWatch : public QObject {
public:
    QElapsedTimer clock;
    // -1 means not painted yet. measure() resets it before each Preview click; otherwise the
    // filter would ignore that round's paint.
    qint64 paintedAt = -1;

protected:
    // Installed on the application object, so it sees the events of all widgets. A graphics view
    // paints on its viewport, a child widget, which is why the parent is tested for QGraphicsView.
    // The time is taken just before the paint is delivered, and returning false lets it go ahead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && paintedAt < 0 && widget &&
            qobject_cast<QGraphicsView*>(widget->parentWidget()) &&
            qobject_cast<QPrintPreviewDialog*>(widget->window())) {
            paintedAt = clock.nsecsElapsed();
            // The zero timer puts off closing until control is back in the event loop, so the
            // dialog does not close in the middle of its paint.
            QTimer::singleShot(0, widget->window(), &QWidget::close);
        }
        return false;
    }
};

// Takes a copy because it sorts. The list must not be empty; an even count yields the upper middle
// value, so ten rounds give the sixth smallest.
double medianMs(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return nanoseconds[nanoseconds.size() / 2] / 1e6;
}

// The whole run, once the program's start-up is done.
int measure(int rounds)
{
    setDialogPresenter(std::make_unique<ReportingDialogs>());

    QTemporaryDir root;
    QDir::setCurrent(root.path());
    setProgramDirectoryForTesting(root.path() + QStringLiteral("/"));
    QFile ini(root.filePath(QStringLiteral("Allinea1.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[ALLINEA]\nEDIT1=350\nEDIT2=650\nEDIT3=200\nEDIT4=300\n");
    ini.close();

    TMainFM mainForm;
    TQRFM reportForm;
    mainForm.show();
    QCoreApplication::processEvents();
    Ui::TMainFM& ui = *mainForm.ui;
    ui.INTEST1->setText(QStringLiteral("Mario Rossi"));
    ui.INTEST2->setText(QStringLiteral("Presso Bianchi"));
    ui.VIADEST->setText(QStringLiteral("Via Roma 1"));
    ui.CITTADEST->setText(QStringLiteral("Roma"));
    ui.MITT1->setText(QStringLiteral("Ditta Srl"));

    std::vector<qint64> printed, previewed, direct;
    // Without a default printer the STAMPA step is skipped in every round, and the empty list
    // makes the report say so.
    const bool spooler = !QPrinterInfo::defaultPrinterName().isEmpty();
    PreviewWatch watch;
    qApp->installEventFilter(&watch);
    for (int i = 0; i < rounds; ++i) {
        if (spooler) {
            QElapsedTimer clock;
            clock.start();
            ui.StampaBtn->click();
            printed.push_back(clock.nsecsElapsed());
            QCoreApplication::processEvents();
        }

        watch.paintedAt = -1;
        watch.clock.start();
        ui.preview->click();
        // Read as soon as click() returns, so a paint counts only if the preview was shown within
        // the click. A round without a paint adds no value.
        if (watch.paintedAt >= 0)
            previewed.push_back(watch.paintedAt);
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        {
            // The inner block ends the painter and then the writer before the clock is read, so
            // finishing the PDF file is part of the time.
            QPdfWriter writer(root.filePath(QStringLiteral("direct.pdf")));
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            reportForm.QREP->render(painter);
        }
        direct.push_back(clock.nsecsElapsed());
    }

    // Has at least one value, because main() raises the number of rounds to 1 or more; the other
    // two lists can be empty and are checked.
    const double pdf = medianMs(direct);
    std::printf("rounds: %d (medians)\n", rounds);
    std::printf("render to a PDF file directly: %8.2f ms\n", pdf);
    if (!printed.empty())
        std::printf("STAMPA click to job handed to the spooler: %8.2f ms (%.1fx)\n",
                    medianMs(printed), medianMs(printed) / pdf);
    else
        std::printf("STAMPA: no default printer, not measured\n");
    if (!previewed.empty())
        std::printf("Preview click to the page painted: %8.2f ms (%.1fx)\n", medianMs(previewed),
                    medianMs(previewed) / pdf);
    else
        std::printf("Preview: the page view never painted\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return StartProgram(argc, argv, [&](Application&) {
        // atoi() gives 0 for text that is no number, so "abc" and "-5" both lead to one round; no
        // argument means ten.
        return measure(argc > 1 ? std::max(1, atoi(argv[1])) : 10);
    });
}
