/*
 * Drives the main window's archive commands and checks the bytes of the archive file, the address
 * boxes, the list and the message boxes after them. The archive is a headerless run of records of
 * kRec bytes, where a record's number normally equals its position. Tests that need a prepared
 * archive write it before start(), which opens and lists it. A line must be selected before
 * addresses are typed, since a pick can overwrite the boxes, and dialog answers must be queued
 * before the click that asks for them. The record buffer RecIndirizzo is global and outlives each
 * test's ProgramRun.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/ListBox.h"
#include "platform/core/Ansi.h"
#include "platform/core/RecordFile.h"
#include "src/AddressFields.h"
#include "src/MainU.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "ui_MainU.h"

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>

#include <cstring>
#include <unistd.h>

namespace {

// Takes the record's memory as it stands, including bytes past the end of each text, so
// comparisons made with it cover those leftovers too.
QByteArray bytesOf(const TIndirizzoRec& rec)
{
    return QByteArray(reinterpret_cast<const char*>(&rec), kRec);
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

// Record n starts at n * kRec. Past the end of the archive mid() returns an empty or shorter
// array, so a missing record fails the comparison instead of reading outside the data.
QByteArray recordAt(const QByteArray& archive, int n)
{
    return archive.mid(n * kRec, kRec);
}

// Reads the boxes in the order of addressFields(), the same order in which the tests write their
// address lists. Each field holds a member pointer into the form's ui, hence the double
// dereference.
QStringList boxTexts(TMainFM& form)
{
    QStringList texts;
    for (const AddressField& field : addressFields())
        texts << ((*form.ui).*field.box)->text();
    return texts;
}

// Eleven empty texts, one for each address field.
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
    // Scroll first: visualRect() gives viewport coordinates, and a row out of view would put the
    // click outside the viewport.
    list.scrollTo(index);
    settle();
    const QRect rect = list.visualRect(index);
    // x stays at 5 because a line can be far wider than the viewport, which would put its centre
    // out of sight.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, rect.center().y()));
    settle();
}

// Puts lines of the test's own in the list, as no listing would build them.
void setLines(ListBox& list, const QStringList& lines)
{
    list.clear();
    for (const QString& line : lines) {
        // The list takes its lines as ANSI bytes. The named array keeps them alive while append()
        // reads the view, and the size is passed along so no terminator is needed.
        const QByteArray ansi = toAnsi(line);
        list.lines().append(std::string_view(ansi.constData(), ansi.size()));
    }
    settle();
}

// Two lines of the test's own; the second selected by the user, or none when line is null.
void selectSecondLine(ListBox& list, const QString& line)
{
    // A null line and an empty one differ here: null leaves the list without a selection, while an
    // empty line would still be added and clicked.
    setLines(list, {"first", line.isNull() ? QStringLiteral("unselected") : line});
    if (!line.isNull())
        clickRow(list, 1);
}

QString boxText(const QString& failure)
{
    return Application::errorBoxText(failure);
}

// Joins the fixture's lines, leaving out those that start with #, and decodes them. fromHex()
// skips characters that are not hex digits, so spacing does no harm. If the file cannot be opened
// the result is empty, which the caller's size check catches.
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

// Gives a directory made read-only back its write permission at the end of a scope.
class RestoreWritable {
public:
    explicit RestoreWritable(QString dir) : dir_(std::move(dir)) {}
    // Runs on every way out of the scope, including the early return of a failed QCOMPARE, so a
    // locked directory does not outlast its test. The execute bit is needed to reach the files
    // inside.
    ~RestoreWritable()
    {
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString dir_;
};

} // namespace

// The archive commands of the main window: save, list, pick, modify and delete.
class ArchiveTest : public QObject {
    Q_OBJECT
private slots:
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
};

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
    // Byte 2 is the length of the number and byte 3 its first digit, so the first record is
    // numbered 0. The literal is split because \x01 followed directly by 0 would be read as one
    // longer hex escape.
    QCOMPARE(recordAt(ProgramRun::readFile(archivePath(run)), 0).mid(2, 2), QByteArray("\x01"
                                                                                       "0"));
    QVERIFY(!QFile::exists(run.programDir() + kArchivio));
}

// Pins the saved record byte for byte to a fixture. The address has letters outside ASCII and an
// empty field in the middle, so the conversion to ANSI and the handling of empty texts are covered
// as well.
void ArchiveTest::goldenRecord()
{
    const QByteArray golden = ::goldenRecord();
    QCOMPARE(golden.size(), kRec);
    // Saving writes the whole buffer, including bytes past each text, so leftovers of an earlier
    // test would make the comparison with the fixture depend on test order.
    RecIndirizzo = TIndirizzoRec{}; // as at the program's start
    ProgramRun run;
    run.start();
    typeAddress(run.main(), {"Mario Rossi", QString::fromUtf8("c/o Studio Łukasz"), "Via Roma 12",
                             "00184", "Roma", "RM", QString::fromUtf8("Caffè Società"), "",
                             QString::fromUtf8("Corso € 5"), "20121", "Milano"});
    run.main().ui->SalvaBtn->click();
    // The file must equal the one record exactly; a header or trailing byte would fail here too.
    QCOMPARE(ProgramRun::readFile(archivePath(run)), golden);
    QCOMPARE(boxTexts(run.main()), kNoAddress);
    QCOMPARE(run.main().ui->ListBox1->count(), 0); // saving does not list
    QVERIFY(run.dialogs().shown.empty());
}

// Storing a text replaces its length byte and its characters and leaves the rest of the field
// alone. With "Ugo" over "Giuseppe Garibaldi", byte 9 becomes 3, bytes 10 to 12 hold the new name,
// and from byte 13 on the old "seppe Garibaldi" remains.
void ArchiveTest::saveKeepsBytesPastTheTexts()
{
    ProgramRun run;
    // The texts are long on purpose, so that the short ones typed later leave old bytes behind
    // them to check.
    const TIndirizzoRec listed = makeRecord(
        "0", {"Giuseppe Garibaldi", "Presso la Ditta Esempio", "Piazza Grande 100", "40100",
              "Bologna", "BO", "Mittente Lungo", "Secondo", "Via Lunga 99", "10100", "Torino"});
    run.writeFile(archivePath(run), bytesOf(listed));
    run.start(); // the listing leaves record 0 in the buffer
    typeAddress(run.main(), {"Ugo", "", "V"});
    run.main().ui->SalvaBtn->click();
    const QByteArray saved = recordAt(ProgramRun::readFile(archivePath(run)), 1);
    // Byte 1 is the deletion mark, a blank for a live record. The number is 1 because one record
    // was already in the file.
    QCOMPARE(saved.left(4), QByteArray("\x01 \x01"
                                       "1"));
    QCOMPARE(saved.mid(4, 5), bytesOf(listed).mid(4, 5)); // Numero past its one digit
    QCOMPARE(saved.mid(9, 4), QByteArray("\x03Ugo"));
    QCOMPARE(saved.mid(13, 37), bytesOf(listed).mid(13, 37));
    // The second line was left empty: only its length becomes 0, and the 40 bytes after it keep
    // the old text.
    QCOMPARE(saved.mid(50, 1), QByteArray(1, '\0'));
    QCOMPARE(saved.mid(51, 40), bytesOf(listed).mid(51, 40));
    QCOMPARE(saved.mid(91, 2), QByteArray("\x01V"));
    QCOMPARE(saved.mid(93, 33), bytesOf(listed).mid(93, 33));
    // Still the one line listed at start, as saving does not add to the list.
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
    // The pick loads the boxes, and deleting depends on that: it refuses when either of the first
    // two boxes is empty.
    clickRow(*form.ui->ListBox1, 1);
    QCOMPARE(boxTexts(form), addressOf(1));
    // Queued before the click, because the confirmation is asked while the click is being handled.
    run.dialogs().answers.push_back(ModalResult::Ok);
    form.ui->Cancellabtn->click();
    QCOMPARE(run.dialogs().texts(), QStringList{"Vuoi cancellare il record selsezionato ?"});
    QCOMPARE(run.dialogs().shown.front().kind, ShownBox::Confirm);
    QCOMPARE(boxTexts(form), kNoAddress);
    QCOMPARE(form.ui->ListBox1->count(), 0);

    QByteArray expected = before;
    // Deleting changes a single byte, the mark of record 1 at offset kRec + 1. The record keeps
    // its place, so those after it keep their numbers.
    expected[kRec + 1] = '*';
    QCOMPARE(ProgramRun::readFile(archivePath(run)), expected);

    typeAddress(form, addressOf(3));
    form.ui->SalvaBtn->click();
    form.ui->MostraBtn->click();
    // The new record is numbered by its position, not by how many are live: with records 0, 1 and
    // 2 in the file it becomes 3, although only two of them are listed. The deleted 1 is left out
    // and its number is not given again.
    QCOMPARE(keysOf(*form.ui->ListBox1), (QStringList{"0", "2", "3"}));
    const QByteArray after = ProgramRun::readFile(archivePath(run));
    QCOMPARE(after.size(), 4 * kRec);
    QCOMPARE(recordAt(after, 3).mid(2, 2), QByteArray("\x01"
                                                      "3"));
}

void ArchiveTest::trailingPieceIsWrittenOver()
{
    ProgramRun run;
    // The 100 stray bytes are less than a record, so the archive counts as two records. The next
    // save goes to position 2, at 2 * kRec, and covers the piece completely.
    run.writeFile(archivePath(run), numberedArchive(2) + QByteArray(100, 'x'));
    run.start();
    QCOMPARE(keysOf(*run.main().ui->ListBox1), (QStringList{"0", "1"}));
    QVERIFY(run.dialogs().shown.empty());
    typeAddress(run.main(), addressOf(2));
    run.main().ui->SalvaBtn->click();
    QCOMPARE(ProgramRun::readFile(archivePath(run)), numberedArchive(3));
}

// The rows lie on either side of the limit. The number field has room for six digits, so with
// 999999 records in the file the next one can still be numbered 999999, while with 1000000 it
// would need a seventh digit.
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
    // The saved record is compared whole with one built by makeRecord(), so the buffer must not
    // bring in bytes from an earlier test.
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
        // Reads just the new record; loading a file of a million records for one comparison would
        // be wasteful.
        QVERIFY(file.seek(records * kRec));
        QCOMPARE(file.read(kRec), bytesOf(makeRecord("999999", addressOf(1))));
        QCOMPARE(boxTexts(run.main()), kNoAddress);
        QVERIFY(run.dialogs().shown.empty());
    } else {
        QCOMPARE(file.size(), records * kRec);
        // A refused save leaves the typed address in the boxes, so the user's text is not lost.
        QCOMPARE(boxTexts(run.main()), addressOf(1));
        QCOMPARE(run.dialogs().texts(),
                 QStringList{"Archivio pieno: non si possono salvare altri indirizzi."});
        QCOMPARE(run.dialogs().shown.front().kind, ShownBox::Error);
    }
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
    // The bar's range is the 3000 pixels of content less the visible part: with a viewport 400
    // wide the maximum would be 2600.
    QCOMPARE(list.horizontalScrollBar()->maximum(), 3000 - list.viewport()->width());
    QVERIFY(list.verticalScrollBar()->isVisible());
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
    // Selected before the spy is attached, so this first pick is not counted.
    clickRow(list, 1);
    QCOMPARE(list.itemIndex(), 1);
    QSignalSpy picks(&list, &ListBox::lineClicked);
    // Both points are taken in viewport coordinates while rows 1 and 2 are in view; the mouse
    // events below go to the viewport as well.
    const QPoint other(5, list.visualRect(list.model()->index(2, 0)).center().y());
    const QPoint selected(5, list.visualRect(list.model()->index(1, 0)).center().y());
    // The last branch takes whatever name is left, which is now ctrl-space, so a new gesture in
    // the data needs a branch of its own. The click below the lines relies on three lines not
    // filling the viewport.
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
    // Ctrl+click is a left click on a line, so whether it counts as a pick is left open; the other
    // gestures must not pick.
    if (gesture != "ctrl-click")
        QCOMPARE(picks.count(), 0);
}

// Each selection made by mouse or arrow key signals once and loads its record. The count runs 1
// for the first click, 2 and 3 for the two Down keys, 4 for Up and 5 for the repeated click.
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

    // Emptied so that the next check can tell a fresh load from text still there after the last
    // pick.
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
    // The rebuild drops the selection but leaves the address boxes as they were.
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
    // Picking does not look at the deletion mark, so a record deleted while its line is still
    // shown loads as before.
    deleted[kRec + 1] = '*';
    QTest::newRow("deleted record") << deleted << "1 x" << addressOf(1);
    // The extra records come after the three numbered ones. Key 1 therefore matches positions 1
    // and 3, and the later one wins, giving addressOf(7).
    const QByteArray duplicates =
        three + bytesOf(makeRecord("1", addressOf(7))) + bytesOf(makeRecord("2", addressOf(8)));
    QTest::newRow("last of several matches") << duplicates << "1 x" << addressOf(7);
    // addressOf(9) is what the test types before the click, so here it means that the boxes were
    // left alone.
    QTest::newRow("no match keeps the boxes") << three << "7 x" << addressOf(9);
    QTest::newRow("compared as text") << three << "01 x" << addressOf(9);
    QTest::newRow("not a number") << three << "abc x" << addressOf(9);
    // A line without a blank, such as "1", gives an empty key. That key matches the record with an
    // empty number, not record 1.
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
    // Holds even when the match lies earlier, so a pick reads through to the end of the archive
    // and leaves the last record in the buffer, not the one shown.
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
    // The expected bytes are made by assigning the new texts over a copy of record 1, so whatever
    // the shorter texts do not cover stays as it was.
    QByteArray rewritten = three;
    {
        TIndirizzoRec rec;
        // Copied into a real record instead of casting the byte pointer, which keeps alignment and
        // aliasing in order.
        std::memcpy(&rec, three.constData() + kRec, kRec);
        const QStringList fields = changed + QStringList(8, QString());
        // Steps along with addressFields(); three changed texts and eight empty ones make the
        // eleven it needs.
        auto text = fields.begin();
        for (const AddressField& field : addressFields())
            field.record.assign(rec, *text++);
        rewritten.replace(kRec, kRec, bytesOf(rec));
    }
    QTest::newRow("rewrites the fields") << three << "1 x" << rewritten << "";
    QByteArray deleted = three;
    deleted[kRec + 1] = '*';
    QByteArray deletedRewritten = rewritten;
    // The rewrite must carry the mark over; changing the fields does not bring a deleted record
    // back.
    deletedRewritten[kRec + 1] = '*';
    QTest::newRow("a deleted record stays deleted") << deleted << "1 x" << deletedRewritten << "";
    QByteArray misnumbered = three;
    // The key is used as a position: key 1 leads to record 1, whose number here says 7. On such a
    // mismatch nothing is written and no message appears.
    misnumbered.replace(kRec, kRec, bytesOf(makeRecord("7", addressOf(1))));
    QTest::newRow("number does not match its position")
        << misnumbered << "1 x" << misnumbered << "";
    // Unlike a pick, which compares keys as text and stays silent, modifying turns the key into an
    // integer and reports one it cannot convert.
    QTest::newRow("key not a number")
        << three << "abc x" << three << boxText("'abc' is not a valid integer value");
    QTest::newRow("no line selected")
        << three << QString() << three << boxText("List index out of bounds (-1)");
    // Three records take positions 0 to 2, so key 3 is the first one past the end.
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
    // Typed after the line is selected, since the click may load a record over the boxes.
    typeAddress(form, changed);
    run.dialogs().clear();
    form.ui->ModificaBtn->click();

    QCOMPARE(ProgramRun::readFile(archivePath(run)), written);
    // Success is told from the data: a row whose expected bytes equal its archive is one where
    // nothing may happen. A successful row must therefore change at least one byte.
    const bool done = written != archive;
    QCOMPARE(run.dialogs().texts(), failure.isEmpty() ? QStringList() : QStringList{failure});
    QCOMPARE(boxTexts(form), done ? kNoAddress : changed + QStringList(8, QString()));
    // Success empties the list; otherwise the test's own two lines remain.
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
    // Deleting is refused when either of the first two boxes is empty, before any question is
    // asked. This row and the next leave out one each.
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
    // The guard looks for empty texts and does not trim, so a single blank in each box is enough.
    QTest::newRow("blanks pass the guard") << " "
                                           << " "
                                           << "1 x" << true << three << kNoAddress << true << "";
    QByteArray deleted = three;
    deleted[kRec + 1] = '*';
    // Marking a marked record leaves the bytes as they are, yet counts as done: the boxes and the
    // list are cleared as for a live one.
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
    // The question is asked before the key is converted, so the test expects the confirmation
    // first and the failure after it.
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
    // In the refused rows no question comes up and this answer stays unused.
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
    // After a refusal the cursor goes to the first address box, where the missing text is to be
    // typed.
    if (refused)
        QCOMPARE(QApplication::focusWidget(), form.ui->INTEST1);
    QByteArray expected = archive;
    // A deletion may change this one byte; in the other rows the archive must stay identical.
    if (deleted)
        expected[kRec + 1] = '*';
    QCOMPARE(ProgramRun::readFile(archivePath(run)), expected);
    QCOMPARE(boxTexts(form), boxes);
    QCOMPARE(list.count(), deleted ? 0 : 2);
    // When nothing was deleted the user's selection survives, so the command can be tried again on
    // the same line.
    if (!deleted && !line.isNull())
        QCOMPARE(list.itemIndex(), 1);
}

void ArchiveTest::openingFailures_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("directoryOnly");
    QTest::addColumn<bool>("unprivileged");
    // The first two rows depend on permissions, which root ignores. The third does not, since a
    // directory cannot be opened as a file by anyone.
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
        // Reading would still be allowed, so the expected failure shows that the archive is opened
        // for writing as well.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (directoryOnly) {
        QDir(run.workDir()).mkdir(kArchivio);
    } else {
        // No archive exists yet in this case, and without write permission on the directory none
        // can be created.
        QFile::setPermissions(run.workDir(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Declared after run and so destroyed before it: the directory is writable again by the time
    // run is torn down.
    const RestoreWritable restore(run.workDir());
    // Taken before start(), so that even a rewrite with the same contents would show as a later
    // time.
    const QDateTime modified = QFileInfo(path).lastModified();
    run.start();
    TMainFM& form = run.main();
    // A failed opening does not end the program: two messages appear, and the window still comes
    // up with an empty list.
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
    // One message each for saving, listing and closing. The failed save keeps the typed address,
    // and the failed close leaves the window open.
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

PLICORA_TEST_MAIN(ArchiveTest)
#include "tst_archive.moc"
