/*
 * Two child processes of this same test program save addresses into one archive while the parent
 * waits, and the parent then reads the archive back record by record. The variable named by
 * kSaverDir picks the role: with it set, initTestCase does the saving and ends the run there. The
 * processes meet through files in the shared directory. Each child creates a ready file under its
 * own name, the parent waits for both and creates the go file, and the children then save
 * together.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/Paths.h"
#include "src/MainU.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "tests/support/ChildProcess.h"
#include "ui_MainU.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <set>

namespace {

// A second running copy of the program, started by concurrentSavesKeepApart.
const char* const kSaverDir = "PLICORA_TEST_SAVER_DIR";
const char* const kSaverName = "PLICORA_TEST_SAVER_NAME";
const QString kReady = QStringLiteral("ready.");
const QString kGo = QStringLiteral("go");
constexpr int kSavesPerCopy = 400;
constexpr int kCopyTimeoutMs = 60000;

} // namespace

// Two running copies of the program saving into one archive at once.
class ArchiveCopiesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void concurrentSavesKeepApart();
};

// Started with kSaverDir set, this program is a second running copy that saves addresses into
// that directory's archive, all at once with its twin.
void ArchiveCopiesTest::initTestCase()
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
    // The wait is bounded, so a child whose parent stopped before creating the go file still comes
    // to an end.
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(dir + u'/' + kGo) && !deadline.hasExpired())
        QThread::usleep(200);
    for (int i = 0; i < kSavesPerCopy; ++i) {
        typeAddress(form, {name, QString::number(i)});
        form.ui->SalvaBtn->click();
    }
    QVERIFY2(script->shown.empty(), qPrintable(script->texts().join(u'|')));
    // A skip in initTestCase skips the test functions too, so a child never starts children of its
    // own.
    QSKIP("saved as a second running copy");
}

void ArchiveCopiesTest::concurrentSavesKeepApart()
{
    QTemporaryDir dir;
    // The archive exists, empty, before either child starts; the temporary QFile closes it at the
    // end of the statement.
    QVERIFY(QFile(dir.filePath(kArchivio)).open(QIODevice::WriteOnly));
    const QStringList names = {QStringLiteral("primo"), QStringLiteral("secondo")};
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& name : names) {
        auto copy = std::make_unique<QProcess>();
        startChild(*copy, {}, {{kSaverDir, dir.path()}, {kSaverName, name}},
                   QProcess::ForwardedErrorChannel);
        QVERIFY(copy->waitForStarted());
        copies.push_back(std::move(copy));
    }
    for (const QString& name : names)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(kReady + name)), 20000);
    QVERIFY(QFile(dir.filePath(kGo)).open(QIODevice::WriteOnly));
    for (auto& copy : copies) {
        finishChild(*copy, kCopyTimeoutMs);
        if (QTest::currentTestFailed())
            return;
    }

    const QByteArray archive = ProgramRun::readFile(dir.filePath(kArchivio));
    // 2 * 400 saves must leave exactly 800 records; two saves written to one place would leave the
    // file short.
    QCOMPARE(archive.size(), 2 * kSavesPerCopy * kRec);
    std::set<std::pair<QString, QString>> saved;
    for (int n = 0; n < 2 * kSavesPerCopy; ++n) {
        TIndirizzoRec rec;
        std::memcpy(&rec, archive.constData() + n * kRec, kRec);
        // Numero equals the record's position from 0, so the numbers run from 0 to 799 whichever
        // copy wrote each record.
        QCOMPARE(rec.Numero.text(), QString::number(n));
        saved.insert({rec.INTEST1.text(), rec.INTEST2.text()});
    }
    // There are 800 records and 800 expected pairs, so finding every pair also shows that none was
    // saved twice.
    for (const QString& name : names)
        for (int i = 0; i < kSavesPerCopy; ++i)
            QVERIFY2(saved.count({name, QString::number(i)}) == 1,
                     qPrintable(name + u' ' + QString::number(i)));
}

PLICORA_TEST_MAIN(ArchiveCopiesTest)
#include "tst_archivecopies.moc"
