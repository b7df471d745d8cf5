/*
 * Key presses, pasted text and input-method text are sent to the two postcode boxes, CAP and
 * CAPDEST, and the manual button is clicked with the manual in different places. For the boxes, a
 * refused character must leave the text alone and bring up exactly one message, while editing and
 * focus keys work as usual. ProgramRun supplies the running form and the record of dialogs shown.
 * OpenedDocuments takes the place of the desktop's document opener, so the help test sees which
 * paths are requested without opening them.
 */
#include "tests/support/TestSupport.h"

#include "platform/Shell.h"
#include "src/MainU.h"
#include "ui_MainU.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace {

const QString kOnlyDigits = QStringLiteral("Accetto solo valori numerici !!");
const QString kManual = QStringLiteral("leggimiprima_21.pdf");

// One key as X11 delivers it: its code, its text and modifiers.
struct Key {
    Qt::Key code;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Sends the press and the release with the text given in key, which lets a row attach a control
// character such as \b to Backspace. Both events go to box, even if the press moved the focus
// elsewhere.
void press(QWidget* box, const Key& key)
{
    QTest::sendKeyEvent(QTest::Press, box, key.code, key.text, key.modifiers);
    QTest::sendKeyEvent(QTest::Release, box, key.code, key.text, key.modifiers);
}

// Any name other than CAP gives the CAPDEST box.
QLineEdit* postcodeBox(TMainFM& form, const QString& name)
{
    return name == QLatin1String("CAP") ? form.ui->CAP : form.ui->CAPDEST;
}

// Records the documents the desktop is asked to open.
class OpenedDocuments {
public:
    // Installs a recorder and keeps the opener it replaces. The recorder holds a pointer to this
    // object, so the object must stay where it is until the destructor has put the old opener
    // back. The paths member is declared before previous_ and so already exists when the recorder
    // goes in.
    OpenedDocuments() : previous_(setDocumentOpener([this](const QString& path) { paths << path; }))
    {
    }
    ~OpenedDocuments() { setDocumentOpener(std::move(previous_)); }
    QStringList paths;

private:
    DocumentOpener previous_;
};

} // namespace

// Qt Test stores column values by meta type, so Key has to be declared before addColumn and QFETCH
// can use it.
Q_DECLARE_METATYPE(Key)

class KeysTest : public QObject {
    Q_OBJECT
private slots:
    // Builds the same rows for both boxes: every entry of keys, starting from 123 with the caret
    // between 2 and 3, and two more with a full box.
    void digitFilter_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<bool>("refused");
        const auto text = [](char c) { return QString(QChar(c)); };
        // What a key does to 123 with the caret at 2: the digit 7 gives 1273 and moves the caret
        // to 3. Backspace, Return, Escape and the Ctrl shortcuts are refused like letters. Delete
        // works although it carries a character too, and the arrows, Home and End carry none.
        const struct {
            const char* name;
            Key key;
            QString after;
            int caretAfter;
            bool refused;
        } keys[] = {
            {"digit", {Qt::Key_7, "7"}, "1273", 3, false},
            {"lowest digit", {Qt::Key_0, "0"}, "1203", 3, false},
            {"highest digit", {Qt::Key_9, "9"}, "1293", 3, false},
            {"slash, below the digits", {Qt::Key_Slash, "/"}, "123", 2, true},
            {"colon, above the digits", {Qt::Key_Colon, ":"}, "123", 2, true},
            {"letter", {Qt::Key_X, "x"}, "123", 2, true},
            {"blank", {Qt::Key_Space, " "}, "123", 2, true},
            {"minus", {Qt::Key_Minus, "-"}, "123", 2, true},
            {"accented", {Qt::Key_Egrave, QString(QChar(0xE8))}, "123", 2, true},
            {"Backspace", {Qt::Key_Backspace, text('\b')}, "123", 2, true},
            {"Return", {Qt::Key_Return, text('\r')}, "123", 2, true},
            {"Enter", {Qt::Key_Enter, text('\r')}, "123", 2, true},
            {"Escape", {Qt::Key_Escape, text('\x1b')}, "123", 2, true},
            {"Ctrl+V", {Qt::Key_V, text('\x16'), Qt::ControlModifier}, "123", 2, true},
            {"Ctrl+A", {Qt::Key_A, text('\x01'), Qt::ControlModifier}, "123", 2, true},
            {"Ctrl+X", {Qt::Key_X, text('\x18'), Qt::ControlModifier}, "123", 2, true},
            {"Delete", {Qt::Key_Delete, text('\x7f')}, "12", 2, false},
            {"Left", {Qt::Key_Left, QString()}, "123", 1, false},
            {"Right", {Qt::Key_Right, QString()}, "123", 3, false},
            {"Home", {Qt::Key_Home, QString()}, "123", 0, false},
            {"End", {Qt::Key_End, QString()}, "123", 3, false},
        };
        for (const char* box : {"CAPDEST", "CAP"}) {
            for (const auto& k : keys)
                QTest::addRow("%s %s", box, k.name)
                    << QString::fromLatin1(box) << "123" << 2 << k.key << k.after << k.caretAfter
                    << k.refused;
            // The box is full at five characters, so a sixth digit is dropped without a message.
            QTest::addRow("%s sixth digit", box) << QString::fromLatin1(box) << "12345" << 5
                                                 << Key{Qt::Key_6, "6"} << "12345" << 5 << false;
            // A letter is refused with the message even when the box is full, so the filter acts
            // before the length limit does.
            QTest::addRow("%s sixth letter", box) << QString::fromLatin1(box) << "12345" << 5
                                                  << Key{Qt::Key_A, "a"} << "12345" << 5 << true;
        }
    }
    void digitFilter()
    {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(Key, key);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QFETCH(bool, refused);
        ProgramRun run;
        run.start();
        QLineEdit* edit = postcodeBox(run.main(), box);
        edit->setFocus();
        edit->setText(before);
        // The caret is placed after setText, which moves it to the end of the text.
        edit->setCursorPosition(caret);
        press(edit, key);
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->cursorPosition(), caretAfter);
        // The whole list is compared, so a refused key must show its message once, not once for
        // the press and again for the release.
        QCOMPARE(run.dialogs().texts(), refused ? QStringList{kOnlyDigits} : QStringList{});
        if (refused)
            QCOMPARE(run.dialogs().shown.front().kind, ShownBox::Message);
        // The focus must still be in the box once the message has gone, so that typing can go on.
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void typedSequence()
    {
        ProgramRun run;
        run.start();
        // The refused x must not swallow the digit after it: the 0 still arrives and the box ends
        // with 20.
        QTest::keyClicks(run.main().ui->CAPDEST, QStringLiteral("2x0"));
        QCOMPARE(run.main().ui->CAPDEST->text(), QStringLiteral("20"));
        QCOMPARE(run.dialogs().texts(), QStringList{kOnlyDigits});
    }

    // Tab reaches the box's filters before it moves the focus, and must pass.
    void tabMovesOn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        QTest::newRow("CAPDEST") << "CAPDEST"
                                 << "PROV";
        QTest::newRow("CAP") << "CAP"
                             << "LOCAL";
    }
    void tabMovesOn()
    {
        QFETCH(QString, box);
        QFETCH(QString, next);
        ProgramRun run;
        run.start();
        QLineEdit* edit = postcodeBox(run.main(), box);
        edit->setFocus();
        // Tab carries a control character, as refused keys such as Return do, so this guards the
        // exception that lets it through.
        press(edit, {Qt::Key_Tab, QString(QChar(u'\t'))});
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QVERIFY(run.dialogs().shown.empty());
    }

    // Text that is not typed is not filtered.
    void pastedAndSetTextPass()
    {
        ProgramRun run;
        run.start();
        QLineEdit* edit = run.main().ui->CAP;
        edit->setText(QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("x1"));
        edit->end(false);
        // paste() is called directly because Ctrl+V, as a key, is refused by the digit filter.
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("abx1"));
        QVERIFY(run.dialogs().shown.empty());
    }

    void inputMethodCommit_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("composed letter") << QString(QChar(0xE8)) << "12" << true;
        QTest::newRow("digit") << "3"
                               << "123" << false;
    }
    // Composed text arrives in a QInputMethodEvent and not as a key press, so the filter has to
    // cover this path separately. Starting from 12, a committed 3 gives 123, while an accented
    // letter leaves 12 and shows the message.
    void inputMethodCommit()
    {
        QFETCH(QString, commit);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        ProgramRun run;
        run.start();
        QLineEdit* edit = run.main().ui->CAPDEST;
        edit->setFocus();
        edit->setText(QStringLiteral("12"));
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(edit, &event);
        QCOMPARE(edit->text(), after);
        QCOMPARE(run.dialogs().texts(), refused ? QStringList{kOnlyDigits} : QStringList{});
    }

    // The rows show that the manual is looked for in the directory current at the moment of the
    // click. A copy beside the program counts only after the program directory has been made the
    // current one.
    void help_data()
    {
        QTest::addColumn<bool>("manualInWorkDir");
        QTest::addColumn<bool>("manualInProgramDir");
        QTest::addColumn<bool>("changeToProgramDir");
        QTest::addColumn<QString>("opened"); // "work", "program" or empty
        QTest::newRow("manual present") << true << false << false << "work";
        QTest::newRow("no manual") << false << false << false << "";
        QTest::newRow("only beside the program") << false << true << false << "";
        QTest::newRow("after a change of directory") << true << true << true << "program";
        QTest::newRow("changed to a directory without it") << true << false << true << "";
    }
    void help()
    {
        QFETCH(bool, manualInWorkDir);
        QFETCH(bool, manualInProgramDir);
        QFETCH(bool, changeToProgramDir);
        QFETCH(QString, opened);
        // Declared before run and so destroyed after it, which keeps the recorder in place for as
        // long as the program runs.
        OpenedDocuments documents;
        ProgramRun run;
        if (manualInWorkDir)
            run.writeFile(run.workDir() + kManual, "%PDF-1.4\n");
        if (manualInProgramDir)
            run.writeFile(run.programDir() + kManual, "%PDF-1.4\n");
        run.start();
        if (changeToProgramDir)
            QDir::setCurrent(run.programDir());
        const QString directory = QDir::currentPath();
        // Clicking twice shows that the button works again after the first time; the path is
        // expected twice, or not at all.
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(run.main().ui->INFOBTN, Qt::LeftButton);
        QStringList expected;
        if (!opened.isEmpty()) {
            const QString dir = opened == QLatin1String("work") ? run.workDir() : run.programDir();
            // The path handed to the opener must be absolute, not the bare file name.
            const QString path = QFileInfo(dir + kManual).absoluteFilePath();
            expected = QStringList{path, path};
        }
        QCOMPARE(documents.paths, expected);
        // A missing manual passes silently: no document is opened and no message appears.
        QVERIFY(run.dialogs().shown.empty());
        // The click must leave the current directory as it was, since the next click searches
        // there again.
        QCOMPARE(QDir::currentPath(), directory);
        QVERIFY(run.main().isVisible());
    }
};

PLICORA_TEST_MAIN(KeysTest)
#include "tst_keys.moc"
