// Start-up time from process start to the end of the main window's first activation, beside an
// empty Qt window program. Each start is a child process of this program: the parent takes the
// monotonic clock before it starts the child, the child prints the clock when its window is
// ready. Run by hand: build/bench/bench_startup [runs]
#include "platform/Application.h"
#include "src/MainU.h"
#include "src/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const char* const kPlicora = "--child-plicora";
const char* const kEmpty = "--child-empty";
constexpr int kDefaultRuns = 15;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void reportReady()
{
    std::printf("%lld\n", monotonicNs());
    std::fflush(stdout);
    std::_Exit(0); // the figure is taken; tearing down is not start-up
}

// The program's own start-up steps; ready when the first activation handler has returned.
int childPlicora(int argc, char** argv)
{
    return RunProgram(argc, argv, [](Application& application, TMainFM& mainForm) {
        // Connected after the application object's own slot, so it runs after the activation.
        QObject::connect(qApp, &QApplication::focusChanged, &mainForm,
                         [&application, &mainForm](QWidget*, QWidget* now) {
                             if (now && now->window() == &mainForm &&
                                 application.activeForm() == &mainForm)
                                 reportReady();
                         });
    });
}

// An empty window; ready when it is the active window.
int childEmpty(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QWidget window;
    window.resize(508, 469);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &window, [&](QWindow* now) {
        if (now && now == window.windowHandle())
            reportReady();
    });
    window.show();
    window.activateWindow();
    return QApplication::exec();
}

double startMs(const QString& mode, const QString& workDir)
{
    QProcess child;
    child.setWorkingDirectory(workDir);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    const long long ready = child.readAllStandardOutput().trimmed().toLongLong();
    return (ready - started) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kPlicora) == 0)
        return childPlicora(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kEmpty) == 0)
        return childEmpty(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultRuns;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir workDir;
    std::vector<double> plicora, empty;
    // Alternate the two so that a slow moment of the machine hits both alike.
    for (int run = 0; run < runs; ++run) {
        const double e = startMs(QString::fromLatin1(kEmpty), workDir.path());
        const double p = startMs(QString::fromLatin1(kPlicora), workDir.path());
        if (e < 0 || p < 0) {
            std::fprintf(stderr, "a child did not report\n");
            return 1;
        }
        empty.push_back(e);
        plicora.push_back(p);
    }
    const double medianEmpty = median(empty);
    const double medianPlicora = median(plicora);
    std::printf("platform %s, %d runs each\n", qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("empty window      median %8.2f ms\n", medianEmpty);
    std::printf("plicora to first activation median %8.2f ms\n", medianPlicora);
    std::printf("ratio %.2f (goal at most 1.30)\n", medianPlicora / medianEmpty);
    return 0;
}
