/*
 * Takes a file of four-byte records through create, write, read and reopen in a temporary
 * directory, then provokes one I/O error per data row. The success test is a single sequence in
 * which later steps rely on the bytes that earlier ones left. The failure test picks its action by
 * FileCase and expects an InOutError with the row's code and message, so an action that returns
 * normally fails the test. Some rows first check that tryReset hands back the same code as a
 * value, where rewrite throws it.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/Failure.h"
#include "platform/core/InOut.h"
#include "platform/core/RecordFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lowers the limit of open descriptors to the ones open now, for one scope.
class NoMoreDescriptors {
public:
    // open returns the lowest free descriptor number, and the limit is one more than the highest
    // number allowed. With 0 to 9 in use, open gives 10, and a limit of 10 leaves no number for
    // the next open.
    NoMoreDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int next = ::open("/dev/null", O_RDONLY);
        ::close(next);
        rlimit low = saved_;
        // Only the soft limit moves. The hard limit stays as saved, so the destructor can raise
        // the soft one again without privileges.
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

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FileCase)

// The typed record file: its operations and the I/O errors it raises.
class RecordFileTest : public QObject {
    Q_OBJECT
private slots:
    void recordFileOperations();
    void recordFileFailures_data();
    void recordFileFailures();
};

void RecordFileTest::recordFileOperations()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("records"));
    RecordFile file(4);
    file.assign(name);
    // tryReset reports a missing file by its result and must not create it; rewrite does the
    // creating.
    QCOMPARE(file.tryReset(), InOut::kFileNotFound);
    QVERIFY(!QFile::exists(name));

    file.rewrite();
    QVERIFY(file.isOpen());
    QCOMPARE(QFileInfo(name).size(), 0);
    file.write(0, "abcd");
    file.write(1, "efgh");
    // Going back to record 0 shows that the index sets the position: record n starts at byte 4 *
    // n, whatever was written last.
    file.write(0, "ABCD");
    // Each write is in the file at once, for any other reader.
    QCOMPARE(ProgramRun::readFile(name), QByteArray("ABCDefgh"));

    // A second handle adds half a record. The file is then 10 bytes long, and size() counts the 2
    // whole records in it.
    QFile tail(name);
    QVERIFY(tail.open(QIODevice::Append));
    tail.write("xy");
    tail.close();
    QCOMPARE(file.size(), 2);
    char record[4];
    file.read(1, record);
    QCOMPARE(QByteArray(record, 4), QByteArray("efgh"));
    // Room for the three records asked for. readBlock returns the 2 whole ones it found without
    // raising an error, so only the first 8 bytes are compared.
    char block[12];
    QCOMPARE(file.readBlock(0, 3, block), 2);
    QCOMPARE(QByteArray(block, 8), QByteArray("ABCDefgh"));
    // Record 2 starts at byte 8, over the stray "xy", which makes the file 12 bytes.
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

void RecordFileTest::recordFileFailures_data()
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
    // This errno has no code of its own here: it passes through, and its number goes into the
    // message. Taking it from the header keeps the row right where the number differs.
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

void RecordFileTest::recordFileFailures()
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
        // The temporary QFile leaves an empty file behind and closes at the end of the statement.
        // The path then uses that file as a directory.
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
        // The link's target is its own path, so resolving it never reaches a file.
        case FileCase::SymlinkLoop:
            QFile::link(name, name);
            QCOMPARE(file.tryReset(), code);
            file.rewrite();
            break;
        // The limit is restored while the exception unwinds this block, before the handler runs,
        // so the handler has descriptors available again.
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
        // Cutting the file at 6 bytes leaves record 1 with two of its four. A partial record
        // counts as beyond the end.
        case FileCase::ReadTrailingPiece:
            file.rewrite();
            file.write(0, "abcd");
            QFile::resize(name, 6);
            file.read(1, record);
            break;
        // This device can be opened, but each write to it fails for lack of space. Hence tryReset
        // gives 0 and the error comes from write.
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
            // The braces matter: with parentheses this would declare a new variable called file
            // instead of locking the one above.
            RecordFileLock{file};
            break;
        }
        QFAIL("no failure raised");
    } catch (const InOutError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.code(), code);
    }
}

PLICORA_TEST_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
