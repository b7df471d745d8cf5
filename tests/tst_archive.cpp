#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/ListBox.h"
#include "platform/core/Failure.h"
#include "platform/core/InOut.h"
#include "platform/core/Paths.h"
#include "platform/core/RecordFile.h"
#include "src/MainU.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "ui_MainU.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThread>

#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TIndirizzoRec)

namespace {

constexpr int kRec = static_cast<int>(sizeof(TIndirizzoRec));

// A second running copy of the program, started by concurrentSavesKeepApart.
const char* const kSaverDir = "PLICORA_TEST_SAVER_DIR";
const char* const kSaverName = "PLICORA_TEST_SAVER_NAME";
const QString kReady = QStringLiteral("ready.");
const QString kGo = QStringLiteral("go");
constexpr int kSavesPerCopy = 400;

TIndirizzoRec makeRecord(const QString& numero, const QStringList& fields,
                         const QString& mark = QStringLiteral(" "))
{
    TIndirizzoRec rec{};
    rec.Segno.assign(mark);
    rec.Numero.assign(numero);
    auto text = fields.begin();
    forEachAddressField(
        rec, [&](auto& field) { field.assign(text != fields.end() ? *text++ : QString()); });
    return rec;
}

QByteArray bytesOf(const TIndirizzoRec& rec)
{
    return QByteArray(reinterpret_cast<const char*>(&rec), kRec);
}

QStringList addressOf(int i)
{
    const QString n = QString::number(i);
    return {"Nome " + n, "Presso " + n, "Via " + n,   "0010" + n, "Citta " + n, "Prov " + n,
            "Mitt " + n, "Mitt2 " + n,  "Corso " + n, "2012" + n, "Luogo " + n};
}

QByteArray archiveOf(const QList<TIndirizzoRec>& records)
{
    QByteArray bytes;
    for (const TIndirizzoRec& rec : records)
        bytes += bytesOf(rec);
    return bytes;
}

// Records numbered by their positions, holding addressOf(position).
QByteArray numberedArchive(int count)
{
    QList<TIndirizzoRec> records;
    for (int i = 0; i < count; ++i)
        records << makeRecord(QString::number(i), addressOf(i));
    return archiveOf(records);
}

QByteArray recordAt(const QByteArray& archive, int n)
{
    return archive.mid(n * kRec, kRec);
}

std::array<QLineEdit*, 11> boxes(TMainFM& form)
{
    const Ui::TMainFM& ui = *form.ui;
    return {ui.INTEST1, ui.INTEST2, ui.VIADEST, ui.CAPDEST, ui.CITTADEST, ui.PROV,
            ui.MITT1,   ui.MITT2,   ui.VIA,     ui.CAP,     ui.LOCAL};
}

void typeAddress(TMainFM& form, const QStringList& fields)
{
    const auto all = boxes(form);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setText(fields.value(static_cast<qsizetype>(i)));
}

QStringList boxTexts(TMainFM& form)
{
    QStringList texts;
    for (QLineEdit* box : boxes(form))
        texts << box->text();
    return texts;
}

const QStringList kNoAddress(11, QString());

QStringList keysOf(ListBox& list)
{
    QStringList keys;
    for (int row = 0; row < list.count(); ++row)
        keys << keyOfLine(list.lines().line(row));
    return keys;
}

// Selects a line as the user does, with a click of the mouse.
void clickRow(ListBox& list, int row)
{
    const QModelIndex index = list.model()->index(row, 0);
    list.scrollTo(index);
    settle();
    const QRect rect = list.visualRect(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, rect.center().y()));
    settle();
}

// Puts lines of the test's own in the list, as no listing would build them.
void setLines(ListBox& list, const QStringList& lines)
{
    list.clear();
    for (const QString& line : lines) {
        const QByteArray ansi = toAnsi(line);
        list.lines().append(std::string_view(ansi.constData(), ansi.size()));
    }
    settle();
}

// Two lines of the test's own; the second selected by the user, or none when line is null.
void selectSecondLine(ListBox& list, const QString& line)
{
    setLines(list, {"first", line.isNull() ? QStringLiteral("unselected") : line});
    if (!line.isNull())
        clickRow(list, 1);
}

QString boxText(const QString& failure)
{
    return Application::errorBoxText(failure);
}

QByteArray goldenRecord()
{
    QFile file(QStringLiteral(PLICORA_FIXTURES "/golden_record.hex"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.startsWith('#'))
            hex += line;
    return QByteArray::fromHex(hex);
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Lowers the limit of open descriptors to the ones open now, for one scope.
class NoMoreDescriptors {
public:
    NoMoreDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int next = ::open("/dev/null", O_RDONLY);
        ::close(next);
        rlimit low = saved_;
        low.rlim_cur = static_cast<rlim_t>(next);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoMoreDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_;
};

enum class FileCase {
    CreateInMissingDirectory,
    CreateThroughAFile,
    CreateOverADirectory,
    SymlinkLoop,
    TooManyOpenFiles,
    ReadBeyondEnd,
    ReadTrailingPiece,
    DiskFull,
    CountNotOpen,
    ReadNotOpen,
    WriteNotOpen,
    CloseNotOpen,
    LockNotOpen,
};

// Gives a directory made read-only back its write permission at the end of a scope.
class RestoreWritable {
public:
    explicit RestoreWritable(QString dir) : dir_(std::move(dir)) {}
    ~RestoreWritable()
    {
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString dir_;
};

} // namespace

Q_DECLARE_METATYPE(FileCase)

class ArchiveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fieldStore_data();
    void fieldStore();
    void fieldRead_data();
    void fieldRead();
    void listLine_data();
    void listLine();
    void keyOfLine_data();
    void keyOfLine();
    void deletedMark_data();
    void deletedMark();

    void recordFileOperations();
    void recordFileFailures_data();
    void recordFileFailures();

    void firstStartCreatesEmptyArchive();
    void goldenRecord();
    void saveKeepsBytesPastTheTexts();
    void deletedRecordsKeepTheirNumbers();
    void trailingPieceIsWrittenOver();
    void fullArchive_data();
    void fullArchive();
    void listScrollsSideways();
    void selectionStaysOneLine_data();
    void selectionStaysOneLine();
    void userSelectionsPick();
    void pick_data();
    void pick();
    void modify_data();
    void modify();
    void remove_data();
    void remove();
    void openingFailures_data();
    void openingFailures();
    void concurrentSavesKeepApart();
};

// Started with kSaverDir set, this program is a second running copy that saves addresses into
// that directory's archive, all at once with its twin.
void ArchiveTest::initTestCase()
{
    const QString dir = qEnvironmentVariable(kSaverDir);
    if (dir.isEmpty())
        return;
    const QString name = qEnvironmentVariable(kSaverName);
    QDir::setCurrent(dir);
    setProgramDirectoryForTesting(dir + u'/');
    DialogScript script;
    TMainFM form;
    QFile(dir + u'/' + kReady + name).open(QIODevice::WriteOnly);
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(dir + u'/' + kGo) && !deadline.hasExpired())
        QThread::usleep(200);
    for (int i = 0; i < kSavesPerCopy; ++i) {
        typeAddress(form, {name, QString::number(i)});
        form.ui->SalvaBtn->click();
    }
    QVERIFY2(script->shown.empty(), qPrintable(script->texts().join(u'|')));
    QSKIP("saved as a second running copy");
}

void ArchiveTest::fieldStore_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("shorter text keeps the bytes past it") << QByteArray("\x05"
                                                                        "ABCDE")
                                                          << "xy"
                                                          << QByteArray("\x02"
                                                                        "xyCDE");
    QTest::newRow("longer text is cut to the capacity") << QByteArray(6, '\0') << "1234567"
                                                        << QByteArray("\x05"
                                                                      "12345");
    QTest::newRow("empty text sets only the length") << QByteArray("\x03"
                                                                   "abcde")
                                                     << ""
                                                     << QByteArray("\x00"
                                                                   "abcde",
                                                                   6);
    QTest::newRow("code page 1252") << QByteArray(6, '\0') << QString::fromUtf8("è€ß")
                                    << QByteArray("\x03\xe8\x80\xdf\x00\x00", 6);
    QTest::newRow("outside the code page")
        << QByteArray(6, '\0') << QString::fromUtf8("Ł\U0001F600x")
        << QByteArray("\x03??x\x00\x00", 6);
}

void ArchiveTest::fieldStore()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    ShortString<5> field;
    std::memcpy(&field, before.constData(), sizeof field);
    field.assign(text);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&field), sizeof field), after);
}

void ArchiveTest::fieldRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("length in use") << QByteArray("\x03"
                                                 "abcde")
                                   << "abc";
    QTest::newRow("empty") << QByteArray("\x00"
                                         "abcde",
                                         6)
                           << "";
    QTest::newRow("length one above the capacity") << QByteArray("\x06"
                                                                 "abcde")
                                                   << "abcde";
    QTest::newRow("length 255") << QByteArray("\xff"
                                              "abcde")
                                << "abcde";
    QTest::newRow("code page 1252") << QByteArray("\x02\x80\xe0xyz") << QString::fromUtf8("€à");
}

void ArchiveTest::fieldRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ShortString<5> field;
    std::memcpy(&field, bytes.constData(), sizeof field);
    QCOMPARE(field.text(), text);
}

void ArchiveTest::listLine_data()
{
    QTest::addColumn<TIndirizzoRec>("record");
    QTest::addColumn<QString>("line");
    QTest::newRow("all fields empty") << makeRecord("5", {}) << "5" + QString(17, u' ');
    QTest::newRow("full address")
        << makeRecord("12", {"Mario Rossi", "c/o Bianchi", "Via Roma 1", "00184", "Roma", "RM",
                             "Ditta", "Ufficio", "Corso Italia 2", "20121", "Milano"})
        << "12 Mario Rossi  c/o Bianchi  Via Roma 1  00184 Roma  RM Ditta Ufficio Corso Italia 2"
           "  20121  Milano";
    QTest::newRow("empty recipient second line")
        << makeRecord("0", {"Mario", "", "Via Roma"}) << "0 Mario    Via Roma" + QString(12, u' ');
    QTest::newRow("blanks inside fields kept")
        << makeRecord("3", {" Mario  Rossi ", "", "", "", "", "", "", "", "", "", " x "})
        << "3  Mario  Rossi " + QString(16, u' ') + " x ";
    QStringList full;
    TIndirizzoRec sample{};
    QString expected = QStringLiteral("999999 ");
    const QString separators[] = {"  ", "  ", "  ", " ", "  ", " ", " ", " ", "  ", "  ", ""};
    int i = 0;
    forEachAddressField(sample, [&](auto& field) {
        const QString text(static_cast<qsizetype>(field.capacity), QChar(u'A' + i));
        full << text;
        expected += text + separators[i++];
    });
    QTest::newRow("every field at capacity") << makeRecord("999999", full) << expected;
    TIndirizzoRec damaged = makeRecord("7", {"Mario"});
    damaged.Numero.Length = 200;
    damaged.INTEST1.Length = 41;
    std::memcpy(damaged.Numero.Chars + 1, "12345", 5);
    QTest::newRow("length bytes above capacity")
        << damaged << "712345 Mario" + QString(35, QChar(0)) + QString(16, u' ');
}

void ArchiveTest::listLine()
{
    QFETCH(TIndirizzoRec, record);
    QFETCH(QString, line);
    ListLineBuffer buffer;
    const QString built = fromAnsi(::listLine(record, buffer));
    QCOMPARE(built, line);
    QVERIFY(built.size() <= 351);
}

void ArchiveTest::keyOfLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("number and text") << "12 Mario  Rossi"
                                     << "12";
    QTest::newRow("number and blanks only") << "7" + QString(17, u' ') << "7";
    QTest::newRow("no blank") << "12"
                              << "";
    QTest::newRow("leading blank") << " 12 Mario"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ArchiveTest::keyOfLine()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(::keyOfLine(line), key);
}

void ArchiveTest::deletedMark_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("live") << QByteArray("\x01 ") << false;
    QTest::newRow("deleted") << QByteArray("\x01*") << true;
    QTest::newRow("empty mark") << QByteArray("\x00*", 2) << false;
    QTest::newRow("control character") << QByteArray("\x01\x09") << false;
    QTest::newRow("other character") << QByteArray("\x01x") << false;
    QTest::newRow("length above capacity") << QByteArray("\x09*") << true;
}

void ArchiveTest::deletedMark()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, deleted);
    TIndirizzoRec rec = makeRecord("1", addressOf(1));
    std::memcpy(&rec.Segno, mark.constData(), 2);
    QCOMPARE(isDeleted(rec), deleted);
}

void ArchiveTest::recordFileOperations()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("records"));
    RecordFile file(4);
    file.assign(name);
    QCOMPARE(file.tryReset(), InOut::kFileNotFound);
    QVERIFY(!QFile::exists(name));

    file.rewrite();
    QVERIFY(file.isOpen());
    QCOMPARE(QFileInfo(name).size(), 0);
    file.write(0, "abcd");
    file.write(1, "efgh");
    file.write(0, "ABCD");
    // Each write is in the file at once, for any other reader.
    QCOMPARE(ProgramRun::readFile(name), QByteArray("ABCDefgh"));

    QFile tail(name);
    QVERIFY(tail.open(QIODevice::Append));
    tail.write("xy");
    tail.close();
    QCOMPARE(file.size(), 2);
    char record[4];
    file.read(1, record);
    QCOMPARE(QByteArray(record, 4), QByteArray("efgh"));
    char block[12];
    QCOMPARE(file.readBlock(0, 3, block), 2);
    QCOMPARE(QByteArray(block, 8), QByteArray("ABCDefgh"));
    file.write(2, "ijkl");
    QCOMPARE(ProgramRun::readFile(name), QByteArray("ABCDefghijkl"));
    file.close();
    QVERIFY(!file.isOpen());

    // Creating never replaces what is there.
    RecordFile again(4);
    again.assign(name);
    again.rewrite();
    QCOMPARE(again.size(), 3);
    QCOMPARE(ProgramRun::readFile(name), QByteArray("ABCDefghijkl"));
}

void ArchiveTest::recordFileFailures_data()
{
    QTest::addColumn<FileCase>("failure");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("create in a missing directory")
        << FileCase::CreateInMissingDirectory << 3 << "Invalid filename";
    QTest::newRow("create through a file")
        << FileCase::CreateThroughAFile << 3 << "Invalid filename";
    QTest::newRow("create over a directory")
        << FileCase::CreateOverADirectory << 5 << "File access denied";
    QTest::newRow("symbolic link loop")
        << FileCase::SymlinkLoop << ELOOP << QStringLiteral("I/O error %1").arg(ELOOP);
    QTest::newRow("too many open files")
        << FileCase::TooManyOpenFiles << 4 << "Too many open files";
    QTest::newRow("read beyond the end")
        << FileCase::ReadBeyondEnd << 100 << "Read beyond end of file";
    QTest::newRow("read the trailing piece")
        << FileCase::ReadTrailingPiece << 100 << "Read beyond end of file";
    QTest::newRow("disk full") << FileCase::DiskFull << 101 << "Disk full";
    QTest::newRow("count, not open") << FileCase::CountNotOpen << 103 << "I/O error 103";
    QTest::newRow("read, not open") << FileCase::ReadNotOpen << 103 << "I/O error 103";
    QTest::newRow("write, not open") << FileCase::WriteNotOpen << 103 << "I/O error 103";
    QTest::newRow("close, not open") << FileCase::CloseNotOpen << 103 << "I/O error 103";
    QTest::newRow("lock, not open") << FileCase::LockNotOpen << 103 << "I/O error 103";
}

void ArchiveTest::recordFileFailures()
{
    QFETCH(FileCase, failure);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("records"));
    RecordFile file(4);
    file.assign(name);
    char record[4] = {};
    try {
        switch (failure) {
        case FileCase::CreateInMissingDirectory:
            file.assign(dir.filePath(QStringLiteral("missing/records")));
            file.rewrite();
            break;
        case FileCase::CreateThroughAFile:
            QFile(name).open(QIODevice::WriteOnly);
            file.assign(name + QStringLiteral("/records"));
            file.rewrite();
            break;
        case FileCase::CreateOverADirectory:
            QDir(dir.path()).mkdir(QStringLiteral("records"));
            QCOMPARE(file.tryReset(), code);
            file.rewrite();
            break;
        case FileCase::SymlinkLoop:
            QFile::link(name, name);
            QCOMPARE(file.tryReset(), code);
            file.rewrite();
            break;
        case FileCase::TooManyOpenFiles: {
            const NoMoreDescriptors limit;
            QCOMPARE(file.tryReset(), code);
            file.rewrite();
            break;
        }
        case FileCase::ReadBeyondEnd:
            file.rewrite();
            file.write(0, "abcd");
            file.read(1, record);
            break;
        case FileCase::ReadTrailingPiece:
            file.rewrite();
            file.write(0, "abcd");
            QFile::resize(name, 6);
            file.read(1, record);
            break;
        case FileCase::DiskFull:
            if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
                QSKIP("no /dev/full to write to");
            file.assign(QStringLiteral("/dev/full"));
            QCOMPARE(file.tryReset(), 0);
            file.write(0, "abcd");
            break;
        case FileCase::CountNotOpen:
            file.size();
            break;
        case FileCase::ReadNotOpen:
            file.read(0, record);
            break;
        case FileCase::WriteNotOpen:
            file.write(0, record);
            break;
        case FileCase::CloseNotOpen:
            file.close();
            break;
        case FileCase::LockNotOpen:
            RecordFileLock{file};
            break;
        }
        QFAIL("no failure raised");
    } catch (const InOutError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.code(), code);
    }
}

void ArchiveTest::firstStartCreatesEmptyArchive()
{
    ProgramRun run;
    run.start();
    QVERIFY(QFile::exists(archivePath(run)));
    QCOMPARE(QFileInfo(archivePath(run)).size(), 0);
    QCOMPARE(run.main().ui->ListBox1->count(), 0);
    QVERIFY(run.dialogs().shown.empty());

    // Saving the logo moves the current directory; the archive stays the file opened at start.
    QDir::setCurrent(run.programDir());
    typeAddress(run.main(), addressOf(0));
    run.main().ui->SalvaBtn->click();
    QCOMPARE(recordAt(ProgramRun::readFile(archivePath(run)), 0).mid(2, 2), QByteArray("\x01"
                                                                                       "0"));
    QVERIFY(!QFile::exists(run.programDir() + kArchivio));
}

void ArchiveTest::goldenRecord()
{
    const QByteArray golden = ::goldenRecord();
    QCOMPARE(golden.size(), kRec);
    RecIndirizzo = TIndirizzoRec{}; // as at the program's start
    ProgramRun run;
    run.start();
    typeAddress(run.main(), {"Mario Rossi", QString::fromUtf8("c/o Studio Łukasz"), "Via Roma 12",
                             "00184", "Roma", "RM", QString::fromUtf8("Caffè Società"), "",
                             QString::fromUtf8("Corso € 5"), "20121", "Milano"});
    run.main().ui->SalvaBtn->click();
    QCOMPARE(ProgramRun::readFile(archivePath(run)), golden);
    QCOMPARE(boxTexts(run.main()), kNoAddress);
    QCOMPARE(run.main().ui->ListBox1->count(), 0); // saving does not list
    QVERIFY(run.dialogs().shown.empty());
}

void ArchiveTest::saveKeepsBytesPastTheTexts()
{
    ProgramRun run;
    const TIndirizzoRec listed = makeRecord(
        "0", {"Giuseppe Garibaldi", "Presso la Ditta Esempio", "Piazza Grande 100", "40100",
              "Bologna", "BO", "Mittente Lungo", "Secondo", "Via Lunga 99", "10100", "Torino"});
    run.writeFile(archivePath(run), bytesOf(listed));
    run.start(); // the listing leaves record 0 in the buffer
    typeAddress(run.main(), {"Ugo", "", "V"});
    run.main().ui->SalvaBtn->click();
    const QByteArray saved = recordAt(ProgramRun::readFile(archivePath(run)), 1);
    QCOMPARE(saved.left(4), QByteArray("\x01 \x01"
                                       "1"));
    QCOMPARE(saved.mid(4, 5), bytesOf(listed).mid(4, 5)); // Numero past its one digit
    QCOMPARE(saved.mid(9, 4), QByteArray("\x03Ugo"));
    QCOMPARE(saved.mid(13, 37), bytesOf(listed).mid(13, 37));
    QCOMPARE(saved.mid(50, 1), QByteArray(1, '\0'));
    QCOMPARE(saved.mid(51, 40), bytesOf(listed).mid(51, 40));
    QCOMPARE(saved.mid(91, 2), QByteArray("\x01V"));
    QCOMPARE(saved.mid(93, 33), bytesOf(listed).mid(93, 33));
    QCOMPARE(run.main().ui->ListBox1->count(), 1);
}

void ArchiveTest::deletedRecordsKeepTheirNumbers()
{
    ProgramRun run;
    run.start();
    TMainFM& form = run.main();
    for (int i = 0; i < 3; ++i) {
        typeAddress(form, addressOf(i));
        form.ui->SalvaBtn->click();
    }
    const QByteArray before = ProgramRun::readFile(archivePath(run));
    form.ui->MostraBtn->click();
    settle();
    clickRow(*form.ui->ListBox1, 1);
    QCOMPARE(boxTexts(form), addressOf(1));
    run.dialogs().answers.push_back(ModalResult::Ok);
    form.ui->Cancellabtn->click();
    QCOMPARE(run.dialogs().texts(), QStringList{"Vuoi cancellare il record selsezionato ?"});
    QCOMPARE(run.dialogs().shown.front().kind, ShownBox::Confirm);
    QCOMPARE(boxTexts(form), kNoAddress);
    QCOMPARE(form.ui->ListBox1->count(), 0);

    QByteArray expected = before;
    expected[kRec + 1] = '*';
    QCOMPARE(ProgramRun::readFile(archivePath(run)), expected);

    typeAddress(form, addressOf(3));
    form.ui->SalvaBtn->click();
    form.ui->MostraBtn->click();
    QCOMPARE(keysOf(*form.ui->ListBox1), (QStringList{"0", "2", "3"}));
    const QByteArray after = ProgramRun::readFile(archivePath(run));
    QCOMPARE(after.size(), 4 * kRec);
    QCOMPARE(recordAt(after, 3).mid(2, 2), QByteArray("\x01"
                                                      "3"));
}

void ArchiveTest::trailingPieceIsWrittenOver()
{
    ProgramRun run;
    run.writeFile(archivePath(run), numberedArchive(2) + QByteArray(100, 'x'));
    run.start();
    QCOMPARE(keysOf(*run.main().ui->ListBox1), (QStringList{"0", "1"}));
    QVERIFY(run.dialogs().shown.empty());
    typeAddress(run.main(), addressOf(2));
    run.main().ui->SalvaBtn->click();
    QCOMPARE(ProgramRun::readFile(archivePath(run)), numberedArchive(3));
}

void ArchiveTest::fullArchive_data()
{
    QTest::addColumn<qint64>("records");
    QTest::addColumn<bool>("saved");
    QTest::newRow("room for the last number") << qint64{999999} << true;
    QTest::newRow("full") << qint64{1000000} << false;
}

void ArchiveTest::fullArchive()
{
    QFETCH(qint64, records);
    QFETCH(bool, saved);
    RecIndirizzo = TIndirizzoRec{}; // as at the program's start
    ProgramRun run;
    run.start();
    // A sparse file of that many (empty) records, grown under the open archive.
    QVERIFY(QFile::resize(archivePath(run), records * kRec));
    typeAddress(run.main(), addressOf(1));
    run.main().ui->SalvaBtn->click();
    QFile file(archivePath(run));
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (saved) {
        QCOMPARE(file.size(), (records + 1) * kRec);
        QVERIFY(file.seek(records * kRec));
        QCOMPARE(file.read(kRec), bytesOf(makeRecord("999999", addressOf(1))));
        QCOMPARE(boxTexts(run.main()), kNoAddress);
        QVERIFY(run.dialogs().shown.empty());
    } else {
        QCOMPARE(file.size(), records * kRec);
        QCOMPARE(boxTexts(run.main()), addressOf(1));
        QCOMPARE(run.dialogs().texts(),
                 QStringList{"Archivio pieno: non si possono salvare altri indirizzi."});
        QCOMPARE(run.dialogs().shown.front().kind, ShownBox::Error);
    }
}

void ArchiveTest::selectionStaysOneLine_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("Ctrl+click on the selected line") << "ctrl-click";
    QTest::newRow("click below the lines") << "below";
    QTest::newRow("right-click on another line") << "right";
    QTest::newRow("middle-click on another line") << "middle";
    QTest::newRow("Ctrl+Space") << "ctrl-space";
}

// A single-selection list: the user neither clears nor toggles the selection, and only the left
// button picks.
void ArchiveTest::selectionStaysOneLine()
{
    QFETCH(QString, gesture);
    ProgramRun run;
    run.start();
    ListBox& list = *run.main().ui->ListBox1;
    setLines(list, {"0 a", "1 b", "2 c"});
    clickRow(list, 1);
    QCOMPARE(list.itemIndex(), 1);
    QSignalSpy picks(&list, &ListBox::lineClicked);
    const QPoint other(5, list.visualRect(list.model()->index(2, 0)).center().y());
    const QPoint selected(5, list.visualRect(list.model()->index(1, 0)).center().y());
    if (gesture == "ctrl-click")
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, selected);
    else if (gesture == "below")
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(5, list.viewport()->height() - 2));
    else if (gesture == "right")
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, other);
    else if (gesture == "middle")
        QTest::mouseClick(list.viewport(), Qt::MiddleButton, {}, other);
    else
        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    settle();
    QCOMPARE(list.itemIndex(), 1);
    if (gesture != "ctrl-click")
        QCOMPARE(picks.count(), 0);
}

void ArchiveTest::listScrollsSideways()
{
    ProgramRun run;
    run.writeFile(archivePath(run), numberedArchive(20));
    run.start();
    ListBox& list = *run.main().ui->ListBox1;
    settle();
    QCOMPARE(list.count(), 20);
    QVERIFY(list.horizontalScrollBar()->isVisible());
    QCOMPARE(list.horizontalScrollBar()->maximum(), 3000 - list.viewport()->width());
    QVERIFY(list.verticalScrollBar()->isVisible());
}

void ArchiveTest::userSelectionsPick()
{
    ProgramRun run;
    run.writeFile(archivePath(run), numberedArchive(3));
    run.start();
    TMainFM& form = run.main();
    ListBox& list = *form.ui->ListBox1;
    QSignalSpy clicks(&list, &ListBox::lineClicked);

    clickRow(list, 0);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(boxTexts(form), addressOf(0));
    QVERIFY(form.ui->ModificaBtn->isVisible());
    QVERIFY(form.ui->Cancellabtn->isVisible());

    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(boxTexts(form), addressOf(1));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(boxTexts(form), addressOf(2));
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(clicks.count(), 4);
    QCOMPARE(boxTexts(form), addressOf(1));

    typeAddress(form, kNoAddress);
    clickRow(list, 1); // the line already selected
    QCOMPARE(clicks.count(), 5);
    QCOMPARE(boxTexts(form), addressOf(1));

    // The program's own rebuild selects nothing and picks nothing.
    form.ui->MostraBtn->click();
    settle();
    QCOMPARE(clicks.count(), 5);
    QCOMPARE(list.itemIndex(), -1);
    QCOMPARE(list.count(), 3);
    QCOMPARE(boxTexts(form), addressOf(1));
    QVERIFY(run.dialogs().shown.empty());
}

void ArchiveTest::pick_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("boxes");
    const QByteArray three = numberedArchive(3);
    QTest::newRow("live record") << three << "1 x" << addressOf(1);
    QByteArray deleted = three;
    deleted[kRec + 1] = '*';
    QTest::newRow("deleted record") << deleted << "1 x" << addressOf(1);
    const QByteArray duplicates =
        three + bytesOf(makeRecord("1", addressOf(7))) + bytesOf(makeRecord("2", addressOf(8)));
    QTest::newRow("last of several matches") << duplicates << "1 x" << addressOf(7);
    QTest::newRow("no match keeps the boxes") << three << "7 x" << addressOf(9);
    QTest::newRow("compared as text") << three << "01 x" << addressOf(9);
    QTest::newRow("not a number") << three << "abc x" << addressOf(9);
    const QByteArray unnumbered = three + bytesOf(makeRecord("", addressOf(5)));
    QTest::newRow("empty key, empty number") << unnumbered << "1" << addressOf(5);
}

void ArchiveTest::pick()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, line);
    QFETCH(QStringList, boxes);
    ProgramRun run;
    run.writeFile(archivePath(run), archive);
    run.start();
    TMainFM& form = run.main();
    setLines(*form.ui->ListBox1, {"other line", line});
    typeAddress(form, addressOf(9));
    clickRow(*form.ui->ListBox1, 1);
    QCOMPARE(boxTexts(form), boxes);
    QVERIFY(run.dialogs().shown.empty());
    QCOMPARE(form.ui->ListBox1->itemIndex(), 1);
    QCOMPARE(bytesOf(RecIndirizzo), archive.right(kRec)); // the last record read
    QCOMPARE(ProgramRun::readFile(archivePath(run)), archive);
}

void ArchiveTest::modify_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("line"); // a null line: none selected
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("failure");
    const QByteArray three = numberedArchive(3);
    const QStringList changed = {"Nuovo", "", "Via Nuova 1"};
    QByteArray rewritten = three;
    {
        TIndirizzoRec rec;
        std::memcpy(&rec, three.constData() + kRec, kRec);
        const QStringList fields = changed + QStringList(8, QString());
        auto text = fields.begin();
        forEachAddressField(rec, [&](auto& field) { field.assign(*text++); });
        rewritten.replace(kRec, kRec, bytesOf(rec));
    }
    QTest::newRow("rewrites the fields") << three << "1 x" << rewritten << "";
    QByteArray deleted = three;
    deleted[kRec + 1] = '*';
    QByteArray deletedRewritten = rewritten;
    deletedRewritten[kRec + 1] = '*';
    QTest::newRow("a deleted record stays deleted") << deleted << "1 x" << deletedRewritten << "";
    QByteArray misnumbered = three;
    misnumbered.replace(kRec, kRec, bytesOf(makeRecord("7", addressOf(1))));
    QTest::newRow("number does not match its position")
        << misnumbered << "1 x" << misnumbered << "";
    QTest::newRow("key not a number")
        << three << "abc x" << three << boxText("'abc' is not a valid integer value");
    QTest::newRow("no line selected")
        << three << QString() << three << boxText("List index out of bounds (-1)");
    QTest::newRow("past the last record")
        << three << "3 x" << three << boxText("Read beyond end of file");
}

void ArchiveTest::modify()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, line);
    QFETCH(QByteArray, written);
    QFETCH(QString, failure);
    ProgramRun run;
    run.writeFile(archivePath(run), archive);
    run.start();
    TMainFM& form = run.main();
    ListBox& list = *form.ui->ListBox1;
    selectSecondLine(list, line);
    const QStringList changed = {"Nuovo", "", "Via Nuova 1"};
    typeAddress(form, changed);
    run.dialogs().clear();
    form.ui->ModificaBtn->click();

    QCOMPARE(ProgramRun::readFile(archivePath(run)), written);
    const bool done = written != archive;
    QCOMPARE(run.dialogs().texts(), failure.isEmpty() ? QStringList() : QStringList{failure});
    QCOMPARE(boxTexts(form), done ? kNoAddress : changed + QStringList(8, QString()));
    QCOMPARE(list.count(), done ? 0 : 2);
}

void ArchiveTest::remove_data()
{
    QTest::addColumn<QString>("intest1");
    QTest::addColumn<QString>("intest2");
    QTest::addColumn<QString>("line"); // a null line: none selected
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("failure");
    const QByteArray three = numberedArchive(3);
    const QStringList typed = {"a", "b"};
    QTest::newRow("recipient first line empty")
        << ""
        << "b"
        << "1 x" << true << three << QStringList{"", "b"} + QStringList(9, QString()) << false
        << "";
    QTest::newRow("recipient second line empty")
        << "a"
        << ""
        << "1 x" << true << three << QStringList{"a"} + QStringList(10, QString()) << false << "";
    QTest::newRow("deletes the selected record")
        << "Altro"
        << "Nome"
        << "1 x" << true << three << kNoAddress << true << "";
    QTest::newRow("blanks pass the guard") << " "
                                           << " "
                                           << "1 x" << true << three << kNoAddress << true << "";
    QByteArray deleted = three;
    deleted[kRec + 1] = '*';
    QTest::newRow("already deleted") << "a"
                                     << "b"
                                     << "1 x" << true << deleted << kNoAddress << true << "";
    QTest::newRow("cancelled") << "a"
                               << "b"
                               << "1 x" << false << three << typed + QStringList(9, QString())
                               << false << "";
    QByteArray misnumbered = three;
    misnumbered.replace(kRec, kRec, bytesOf(makeRecord("7", addressOf(1))));
    QTest::newRow("number does not match its position")
        << "a"
        << "b"
        << "1 x" << true << misnumbered << typed + QStringList(9, QString()) << false << "";
    QTest::newRow("key not a number")
        << "a"
        << "b"
        << "x1 y" << true << three << typed + QStringList(9, QString()) << false
        << boxText("'x1' is not a valid integer value");
    QTest::newRow("no line selected")
        << "a"
        << "b" << QString() << true << three << typed + QStringList(9, QString()) << false
        << boxText("List index out of bounds (-1)");
}

void ArchiveTest::remove()
{
    QFETCH(QString, intest1);
    QFETCH(QString, intest2);
    QFETCH(QString, line);
    QFETCH(bool, confirmed);
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, boxes);
    QFETCH(bool, deleted);
    QFETCH(QString, failure);
    ProgramRun run;
    run.writeFile(archivePath(run), archive);
    run.start();
    TMainFM& form = run.main();
    ListBox& list = *form.ui->ListBox1;
    selectSecondLine(list, line);
    typeAddress(form, {intest1, intest2});
    run.dialogs().clear();
    run.dialogs().answers.push_back(confirmed ? ModalResult::Ok : ModalResult::Cancel);
    form.ui->Cancellabtn->click();

    const bool refused = intest1.isEmpty() || intest2.isEmpty();
    QStringList shown{refused ? QStringLiteral("..ERRORE.. !!\r"
                                               "  Impossibile cancellare questo record,\r"
                                               "  non sono stati caricati i dati !")
                              : QStringLiteral("Vuoi cancellare il record selsezionato ?")};
    if (!failure.isEmpty())
        shown << failure;
    QCOMPARE(run.dialogs().texts(), shown);
    QCOMPARE(run.dialogs().shown.front().kind, refused ? ShownBox::Error : ShownBox::Confirm);
    if (refused)
        QCOMPARE(QApplication::focusWidget(), form.ui->INTEST1);
    QByteArray expected = archive;
    if (deleted)
        expected[kRec + 1] = '*';
    QCOMPARE(ProgramRun::readFile(archivePath(run)), expected);
    QCOMPARE(boxTexts(form), boxes);
    QCOMPARE(list.count(), deleted ? 0 : 2);
    if (!deleted && !line.isNull())
        QCOMPARE(list.itemIndex(), 1);
}

void ArchiveTest::openingFailures_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("directoryOnly");
    QTest::addColumn<bool>("unprivileged");
    QTest::newRow("read-only archive") << true << false << true;
    QTest::newRow("directory where nothing may be created") << false << false << true;
    QTest::newRow("a directory of the archive's name") << false << true << false;
}

void ArchiveTest::openingFailures()
{
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, directoryOnly);
    QFETCH(bool, unprivileged);
    if (unprivileged && runningAsRoot())
        QSKIP("root ignores file permissions; scripts/test runs this as an unprivileged user");
    ProgramRun run;
    const QString path = archivePath(run);
    const QByteArray contents = numberedArchive(2);
    if (readOnlyFile) {
        run.writeFile(path, contents);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (directoryOnly) {
        QDir(run.workDir()).mkdir(kArchivio);
    } else {
        QFile::setPermissions(run.workDir(), QFile::ReadOwner | QFile::ExeOwner);
    }
    const RestoreWritable restore(run.workDir());
    const QDateTime modified = QFileInfo(path).lastModified();
    run.start();
    TMainFM& form = run.main();
    QCOMPARE(run.dialogs().texts(),
             (QStringList{boxText("File access denied"), boxText("I/O error 103")}));
    QVERIFY(form.ui->ModificaBtn->isVisible());
    QVERIFY(form.ui->Cancellabtn->isVisible());
    QCOMPARE(form.ui->ListBox1->count(), 0);

    run.dialogs().clear();
    typeAddress(form, addressOf(1));
    form.ui->SalvaBtn->click();
    form.ui->MostraBtn->click();
    form.close();
    QCOMPARE(run.dialogs().texts(), QStringList(3, boxText("I/O error 103")));
    QCOMPARE(boxTexts(form), addressOf(1));
    QVERIFY(form.isVisible());

    if (readOnlyFile) {
        QCOMPARE(ProgramRun::readFile(path), contents);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    } else if (directoryOnly) {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void ArchiveTest::concurrentSavesKeepApart()
{
    QTemporaryDir dir;
    QVERIFY(QFile(dir.filePath(kArchivio)).open(QIODevice::WriteOnly));
    const QStringList names = {QStringLiteral("primo"), QStringLiteral("secondo")};
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& name : names) {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSaverDir), dir.path());
        env.insert(QString::fromLatin1(kSaverName), name);
        copy->setProcessEnvironment(env);
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(copy->waitForStarted());
        copies.push_back(std::move(copy));
    }
    for (const QString& name : names)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(kReady + name)), 20000);
    QVERIFY(QFile(dir.filePath(kGo)).open(QIODevice::WriteOnly));
    for (auto& copy : copies) {
        QVERIFY(copy->waitForFinished(60000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QVERIFY2(copy->exitCode() == 0, copy->readAllStandardOutput().constData());
    }

    const QByteArray archive = ProgramRun::readFile(dir.filePath(kArchivio));
    QCOMPARE(archive.size(), 2 * kSavesPerCopy * kRec);
    std::set<std::pair<QString, QString>> saved;
    for (int n = 0; n < 2 * kSavesPerCopy; ++n) {
        TIndirizzoRec rec;
        std::memcpy(&rec, archive.constData() + n * kRec, kRec);
        QCOMPARE(rec.Numero.text(), QString::number(n));
        saved.insert({rec.INTEST1.text(), rec.INTEST2.text()});
    }
    for (const QString& name : names)
        for (int i = 0; i < kSavesPerCopy; ++i)
            QVERIFY2(saved.count({name, QString::number(i)}) == 1,
                     qPrintable(name + u' ' + QString::number(i)));
}

PLICORA_TEST_MAIN(ArchiveTest)
#include "tst_archive.moc"
