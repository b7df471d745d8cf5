// The archive commands on a full archive of 1,000,000 records, each beside a plain sequential
// read of the same file in the same run.
// Usage: bench_archive [--full-fields] [directory for the 348 MB archive]
// (default: the system's temp dir; --full-fields fills every field to its capacity, the longest
// lines there are)
#include "bench/BenchDialogs.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/core/Paths.h"
#include "src/AddressFields.h"
#include "src/MainU.h"
#include "src/Program.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "ui_MainU.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Ten slots stay free for the timed saves. With a limit of 1,000,000 the preparation writes
// 999,990 records, and the ten SALVA clicks bring the file exactly to the limit.
constexpr std::int64_t kSaves = 10;
constexpr std::int64_t kPrepared = kMaxIndirizzi - kSaves;

const char* const kNames[] = {
    "Mario Rossi",  "Giuseppe Verdi",    "Anna Maria Bianchi", "Studio Legale Esposito e Associati",
    "Lucia Romano", "Francesco Colombo", "Ditta Ricci S.r.l."};
const char* const kStreets[] = {"Via Roma 1", "Corso Vittorio Emanuele II 112", "Piazza Duomo 3",
                                "Viale dei Mille 45/b", "Via Garibaldi 7"};
const char* const kCities[] = {"Milano",
                               "Roma",
                               "Napoli",
                               "Torino",
                               "Reggio nell'Emilia",
                               "Bologna",
                               "San Giovanni in Persiceto"};

// N comes from the array itself, so the index stays inside the list however large i grows:
// pick(kCities, 9) takes 9 % 7 = 2, "Napoli".
template <std::size_t N> const char* pick(const char* const (&list)[N], std::int64_t i)
{
    return list[static_cast<std::size_t>(i) % N];
}

// Set once by measure() from the command line; it has to be set before writeArchive() runs,
// because sampleRecord() reads it for each record.
bool fullFields = false;

// The content depends only on i and fullFields, so repeated runs write equal archives. The
// different divisors keep the fields from repeating in step: i = 21 gives "Mario Rossi" as INTEST1
// (21 % 7 = 0), but "Lucia Romano" as MITT1 (21 / 5 = 4).
TIndirizzoRec sampleRecord(std::int64_t i)
{
    TIndirizzoRec rec{};
    // This branch returns before the deletion step below, so with --full-fields no record is
    // marked deleted.
    if (fullFields) {
        setLive(rec);
        setNumero(rec, i);
        for (const AddressField& field : addressFields())
            field.record.assign(rec, QString(static_cast<qsizetype>(field.record.capacity), u'W'));
        return rec;
    }
    setLive(rec);
    setNumero(rec, i);
    rec.INTEST1.assign(std::string_view(pick(kNames, i)));
    rec.INTEST2.assign(std::string_view(i % 3 ? "" : "c/o Ufficio Spedizioni"));
    rec.VIADEST.assign(std::string_view(pick(kStreets, i / 7)));
    rec.CAPDEST.assign(std::string_view("20121"));
    rec.CITTADEST.assign(std::string_view(pick(kCities, i / 3)));
    rec.PROV.assign(std::string_view("MI"));
    rec.MITT1.assign(std::string_view(pick(kNames, i / 5)));
    rec.VIA.assign(std::string_view(pick(kStreets, i)));
    rec.CAP.assign(std::string_view("00184"));
    rec.LOCAL.assign(std::string_view(pick(kCities, i)));
    // One record in fifty, from number 0 on, is marked deleted: 20,000 of 999,990.
    if (i % 50 == 0)
        setDeleted(rec);
    return rec;
}

// Writes the records back to back in their memory layout, so record i starts at byte i *
// sizeof(TIndirizzoRec). An existing file is emptied first.
bool writeArchive(const QString& path, std::int64_t count)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::vector<TIndirizzoRec> block;
    for (std::int64_t i = 0; i < count;) {
        block.clear();
        // Advances the same i as the outer loop, which therefore has no step of its own. For
        // 999,990 records this makes 244 blocks of 4096 and a last one of 566.
        for (; i < count && block.size() < 4096; ++i)
            block.push_back(sampleRecord(i));
        const auto bytes = static_cast<ssize_t>(block.size() * sizeof(TIndirizzoRec));
        // A short write counts as a failure too; nothing here resumes a partly written block.
        if (::write(fd, block.data(), static_cast<std::size_t>(bytes)) != bytes) {
            ::close(fd);
            return false;
        }
    }
    // The result of close() counts, since a delayed write error can surface only there.
    return ::close(fd) == 0;
}

// Reads the whole file front to back, 1 MB a call: the yardstick of this machine and moment.
double sequentialRead(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<char> buffer(1 << 20);
    std::int64_t total = 0;
    // Stops at the end of the file and also on a read error; the size check below tells the two
    // apart.
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += got;
    ::close(fd);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Expects the full archive, so this function fits only after the ten saves. A mismatch is
    // printed, but the time is still returned.
    if (total != kMaxIndirizzi * static_cast<std::int64_t>(sizeof(TIndirizzoRec)))
        std::fprintf(stderr, "sequential read got %lld bytes\n", static_cast<long long>(total));
    return ms;
}

// Times only what runs before step returns. Work that a step leaves to the event loop counts only
// if the step processes events itself.
double millisecondsOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The goal is text for the reader and is not compared with ms. A step of 500 ms beside a 250 ms
// read prints 2.0000 x.
void line(const char* what, double ms, double reference, const char* goal)
{
    std::printf("%-34s %9.3f ms   %7.4f x sequential read   (goal %s)\n", what, ms, ms / reference,
                goal);
}

// The whole run, once the program's start-up is done.
int measure()
{
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Removes the option wherever it stands, so that the first argument left over is the
    // directory.
    fullFields = arguments.removeAll(QStringLiteral("--full-fields")) > 0;
    // The presenter is owned by the dialog seam from the next line on; this pointer only reads its
    // counter and is valid as long as no other presenter is installed.
    auto* boxes = new ReportingDialogs;
    setDialogPresenter(std::unique_ptr<DialogPresenter>(boxes));

    QTemporaryDir dir((arguments.isEmpty() ? QDir::tempPath() : arguments.constFirst()) +
                      QStringLiteral("/bench-XXXXXX"));
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    setProgramDirectoryForTesting(dir.path() + u'/');
    const QString path = dir.filePath(kArchivio);
    if (!writeArchive(path, kPrepared)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    TMainFM form;
    Ui::TMainFM& ui = *form.ui;
    ListBox& list = *ui.ListBox1;
    form.show();
    QCoreApplication::processEvents();

    // SALVA: the last ten numbers of a nearly full archive.
    double saveWorst = 0;
    double saveTotal = 0;
    // The fields are filled outside the timed step, so only the click's own work counts.
    for (std::int64_t i = 0; i < kSaves; ++i) {
        ui.INTEST1->setText(QStringLiteral("Nuovo indirizzo %1").arg(i));
        ui.LOCAL->setText(QStringLiteral("Firenze"));
        const double ms = millisecondsOf([&] { ui.SalvaBtn->click(); });
        saveWorst = std::max(saveWorst, ms);
        saveTotal += ms;
    }
    // Counted after the ten saves, so that only a box from the eleventh save can satisfy the check
    // below.
    const int boxesBeforeFull = boxes->shown;
    ui.INTEST1->setText(QStringLiteral("uno di troppo"));
    ui.SalvaBtn->click();
    const bool fullRefused = boxes->shown == boxesBeforeFull + 1;

    // Taken once the file is full. The smaller of two reads is used because the first may still
    // have to wait for the disk.
    const double reference = std::min(sequentialRead(path), sequentialRead(path));

    // MOSTRA until the list is on screen, as from the button; then again over the full list, as
    // at every activation.
    const auto listAll = [&] {
        // repaint() paints at once, which puts the drawing of the visible rows inside the measured
        // time.
        return millisecondsOf([&] {
            ui.MostraBtn->click();
            QCoreApplication::processEvents();
            list.viewport()->repaint();
        });
    };
    const double shown = listAll();
    const double shownAgain = listAll();
    const int lines = list.count();

    // A pick through the list's own selection, as the user's click makes it.
    const auto pickRow = [&](int row) {
        return millisecondsOf([&] {
            list.selectionModel()->setCurrentIndex(list.model()->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect);
        });
    };
    const double pickFirst = pickRow(0);
    const double pickLast = pickRow(lines - 1);
    const QString picked = ui.INTEST1->text();

    // Shows whether the machine's speed drifted during the run; the ratios below use only the
    // earlier reference.
    const double referenceAfter = sequentialRead(path);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("archive: %lld records, %lld bytes, %d lines listed\n",
                static_cast<long long>(recordCount()), static_cast<long long>(recordCount() * 348),
                lines);
    std::printf("%-34s %9.3f ms (before), %.3f ms (after)\n", "sequential read of the file",
                reference, referenceAfter);
    line("MOSTRA, list shown", shown, reference, "1000 ms");
    line("MOSTRA again, over the full list", shownAgain, reference, "1000 ms");
    line("pick, first line", pickFirst, reference, "200 ms");
    line("pick, last line", pickLast, reference, "200 ms");
    line("SALVA, worst of 10", saveWorst, reference, "5 ms");
    line("SALVA, mean of 10", saveTotal / kSaves, reference, "5 ms");
    // Linux reports ru_maxrss in kilobytes, so 512,000 prints as 500.0 MB. It is the peak of the
    // whole process, preparation included.
    std::printf("peak memory (max RSS): %.1f MB (goal 600 MB)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("save into the full archive refused with a box: %s\n", fullRefused ? "yes" : "no");
    std::printf("last pick loaded: %s\n", qPrintable(picked));
    // Any further box while listing or picking also makes the run fail; a missed goal does not.
    return boxes->shown == boxesBeforeFull + 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it is set before
    // StartProgram(). A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return StartProgram(argc, argv, [](Application&) { return measure(); });
}
