/*
 * Checks when the main form's activation handler runs, and how the program's boxes look and
 * answer. The handler is expected at the first show and when the focus comes back from another
 * registered form, but not after a modal box or a stay outside the program. Program registers two
 * test windows with the shared Application and counts the calls. A modal box blocks the test
 * function, so a timer armed beforehand inspects and closes it from the box's own event loop.
 * Other tests cover the error text, the guard around handlers, and the real main window.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/core/Failure.h"
#include "src/MainU.h"
#include "ui_MainU.h"

#include <QFileDialog>
#include <QHideEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// A window of the program with two boxes.
struct TestForm {
    // The window owns its layout and both boxes, so the two pointers hold as long as the TestForm
    // does.
    QWidget window;
    QLineEdit* first;
    QLineEdit* second;
    explicit TestForm(const QString& name)
    {
        window.setObjectName(name);
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.resize(200, 80);
    }
    void showActive()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Runs handlers still queued after the activation, so that a caller can compare counts at
        // once.
        settle();
    }
};

// The main form and a non-modal form of the program, such as a preview window. The main
// form's activation handler records itself.
struct Program {
    TestForm main{QStringLiteral("main")};
    TestForm other{QStringLiteral("other")};
    int activations = 0;
    // Looked up at each activation, so a test may set it after construction, as long as that is
    // before showActive().
    std::function<void()> onActivate;
    Program()
    {
        // The handler captures this, so a Program must stay where it was built while its windows
        // can be activated.
        Application::instance().addForm(&main.window, [this] {
            ++activations;
            if (onActivate)
                onActivate();
        });
        Application::instance().setMainForm(&main.window);
        // This form gets no handler, so activations counts the main form alone.
        Application::instance().addForm(&other.window);
    }
};

// Answers the next modal box from the event loop: records it and presses a key on it.
struct BoxSeen {
    // The starting values stand if no box ever comes up, and the test's comparisons then fail on
    // the empty caption.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool applicationModal = false;
    QPoint offCentre; // from the middle of the screen
    QWidget* parent = nullptr;
};

// Call this before opening the box: the opening call does not return until the box closes, and the
// timer fires inside it. seen is captured by reference and must outlive the timer.
void answerNextBox(BoxSeen& seen, Qt::Key key)
{
    QTimer::singleShot(0, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.parent = box->parentWidget();
        seen.offCentre = box->frameGeometry().center() -
                         QGuiApplication::primaryScreen()->availableGeometry().center();
        // The key comes last because it closes the box; everything has to be read before that.
        QTest::keyClick(box, key);
    });
}

} // namespace

class ActivationTest : public QObject {
    Q_OBJECT
private slots:
    void errorBoxText_data()
    {
        // The rows fit a comparison of the last character's code with that of the full stop, 46. A
        // bracket (41), a bang (33), a minus (45) and the full stop itself add nothing; a slash
        // (47), the digit 3 (51) and letters get a full stop.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digit") << "I/O error 103"
                               << "I/O error 103.";
        QTest::newRow("bracket") << "List index out of bounds (-1)"
                                 << "List index out of bounds (-1)";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bang") << "Stop!"
                              << "Stop!";
        QTest::newRow("minus, below the full stop") << "a -"
                                                    << "a -";
        QTest::newRow("slash, above the full stop") << "a/"
                                                    << "a/.";
        QTest::newRow("letter") << "Invalid bitmap"
                                << "Invalid bitmap.";
        QTest::newRow("accented") << QString::fromUtf8("città") << QString::fromUtf8("città.");
        // With no last character to compare, the text stays empty.
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Application::errorBoxText(message), shown);
    }

    // A failing step ends its handler, the error box shows it, and the program goes on.
    void guardStopsAtTheFailingStep_data()
    {
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<bool>("systemFailure");
        QTest::addColumn<QList<int>>("ran");
        QTest::addColumn<QStringList>("boxes");
        // Step 0 never comes up in the loop, so nothing is thrown and no box is expected.
        QTest::newRow("none") << 0 << false << QList<int>{1, 2, 3} << QStringList{};
        QTest::newRow("first") << 1 << false << QList<int>{1} << QStringList{"I/O error 103."};
        QTest::newRow("second") << 2 << false << QList<int>{1, 2} << QStringList{"I/O error 103."};
        // A standard library exception has to be caught by the guard as well, not just the
        // program's own InOutError.
        QTest::newRow("last, library failure")
            << 3 << true << QList<int>{1, 2, 3} << QStringList{"Out of range."};
    }
    void guardStopsAtTheFailingStep()
    {
        QFETCH(int, failingStep);
        QFETCH(bool, systemFailure);
        QFETCH(QList<int>, ran);
        QFETCH(QStringList, boxes);
        DialogScript script;
        QList<int> steps;
        Application::instance().guard([&] {
            for (int step = 1; step <= 3; ++step) {
                // Noted before the throw, so the failing step itself belongs to the expected list.
                steps << step;
                if (step == failingStep && systemFailure)
                    throw std::out_of_range("Out of range");
                if (step == failingStep)
                    throw InOutError(103, QStringLiteral("I/O error 103"));
            }
        });
        QCOMPARE(steps, ran);
        QCOMPARE(script->texts(), boxes);
        for (const ShownBox& box : script->shown)
            QCOMPARE(box.kind, ShownBox::ErrorBox);
        // A second handler under the same Application shows that the earlier failure does not stop
        // later ones.
        bool after = false;
        Application::instance().guard([&] { after = true; });
        QVERIFY(after);
    }

    void activatesAtFirstShowOnly()
    {
        Program program;
        program.main.showActive();
        QCOMPARE(program.activations, 1);
        QCOMPARE(Application::instance().activeForm(), &program.main.window);
        // Moving between boxes of one window is no activation, so the count has to stay at 1.
        program.main.second->setFocus();
        program.main.first->setFocus();
        settle();
        QCOMPARE(program.activations, 1);
    }

    // A form that closes before the window system activated it still ends in the activation,
    // at once and not at the user's next move inside the main window.
    void activatesWhenAFormThatNeverHadTheFocusCloses()
    {
        Program program;
        program.main.showActive();
        // As when the form closes while the window system's activation is still queued.
        QHideEvent hidden;
        // The event goes straight to a window that was never shown, so the focus never left the
        // main form and no window activation follows to trigger the handler.
        QCoreApplication::sendEvent(&program.other.window, &hidden);
        settle();
        QCOMPARE(program.activations, 2);
        // A request left pending would be served by this focus change and make the count 3.
        program.main.second->setFocus();
        settle();
        QCOMPARE(program.activations, 2);
    }

    // A failure's text may hold what a file held; the box shows it as written, not as markup.
    void boxesShowPlainText()
    {
        // The real presenter is called directly, so a true QMessageBox opens instead of a recorded
        // entry.
        QtDialogPresenter real;
        // Starts at a value the test does not accept, so a box that never appeared fails the
        // comparison.
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&format] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                format = box->textFormat();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        real.errorBox(QStringLiteral("'<b>x' is not a valid integer value."));
        QCOMPARE(format, Qt::PlainText);
    }

    // The focus comes back from a non-modal form of the program: when it closes, or when the
    // user moves into the main window while it is open.
    void activatesWhenFocusComesBackFromAForm_data()
    {
        QTest::addColumn<bool>("closeIt");
        QTest::newRow("it closes") << true;
        QTest::newRow("the user moves into the main window") << false;
    }
    void activatesWhenFocusComesBackFromAForm()
    {
        QFETCH(bool, closeIt);
        Program program;
        // The handler moves the focus to the first box, while the test leaves it on the second.
        // Finding it on the first at the end shows that the handler ran.
        program.onActivate = [&] { program.main.first->setFocus(); };
        program.main.showActive();
        program.main.second->setFocus();
        program.other.showActive();
        // Activating the other form must not count for the main one.
        QCOMPARE(program.activations, 1);
        QCOMPARE(Application::instance().activeForm(), &program.other.window);
        if (closeIt) {
            program.other.window.close();
        } else {
            program.main.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&program.main.window));
        }
        settle();
        // The window system may deliver the activation later than settle() waits, so the
        // comparison is retried for a while.
        QTRY_COMPARE(program.activations, 2);
        QCOMPARE(QApplication::focusWidget(), program.main.first);
        QCOMPARE(QApplication::activeWindow(), &program.main.window);
        // Tells the two rows apart: the other form is gone in one and still open in the other.
        QCOMPARE(program.other.window.isVisible(), !closeIt);
    }

    // No activation after a box or dialog closes; the focus goes back where it was.
    void noActivationAfterAModalBox_data()
    {
        // kind picks the presenter call in the switch of the test: 0 message, 1 errorBox, 2 an
        // error dialog with OK, 3 a confirmation with OK and Cancel.
        QTest::addColumn<int>("kind");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("answeredOk");
        const QStringList ok = {"OK"};
        const QStringList okCancel = {"OK", "Cancel"};
        QTest::newRow("message") << 0 << Qt::Key_Return << "Plicora" << int(QMessageBox::NoIcon)
                                 << ok << true;
        // Escape on a box whose single button is OK counts as OK, so this row and the next expect
        // true.
        QTest::newRow("error box")
            << 1 << Qt::Key_Escape << "Plicora" << int(QMessageBox::Critical) << ok << true;
        QTest::newRow("Error dialog")
            << 2 << Qt::Key_Escape << "Error" << int(QMessageBox::Critical) << ok << true;
        QTest::newRow("Confirm, Enter")
            << 3 << Qt::Key_Return << "Confirm" << int(QMessageBox::Question) << okCancel << true;
        // Here Escape has a Cancel to choose, and it is the one row that expects a refusal.
        QTest::newRow("Confirm, Escape")
            << 3 << Qt::Key_Escape << "Confirm" << int(QMessageBox::Question) << okCancel << false;
    }
    void noActivationAfterAModalBox()
    {
        QFETCH(int, kind);
        QFETCH(Qt::Key, key);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(bool, answeredOk);
        Program program;
        program.main.showActive();
        program.main.second->setFocus();
        BoxSeen seen;
        // Armed before the switch, because each call there blocks until the key has closed its
        // box.
        answerNextBox(seen, key);
        // The lone carriage return has to reach the box as a line feed, as the comparison of
        // seen.text expects.
        const QString text = QStringLiteral("Prima riga\rseconda riga");
        // message and errorBox return nothing, so their rows keep this value and expect answeredOk
        // to be true.
        ModalResult result = ModalResult::Ok;
        QtDialogPresenter real;
        switch (kind) {
        case 0:
            real.message(text);
            break;
        case 1:
            real.errorBox(text);
            break;
        case 2:
            result = real.messageDlg(text, MsgDlgType::Error, MsgDlgButtons::Ok);
            break;
        default:
            result = real.messageDlg(text, MsgDlgType::Confirmation, MsgDlgButtons::OkCancel);
        }
        QCOMPARE(seen.caption, caption);
        QCOMPARE(seen.text, QStringLiteral("Prima riga\nseconda riga"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
        QVERIFY(seen.applicationModal);
        QCOMPARE(seen.parent, &program.main.window);
        // The horizontal and vertical offsets are added, which allows for rounding of the centres:
        // an offset of 1,-1 passes, 2,1 does not.
        QVERIFY2(
            seen.offCentre.manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(seen.offCentre.x()).arg(seen.offCentre.y())));
        QCOMPARE(result == ModalResult::Ok, answeredOk);
        // Gives an unwanted activation the chance to arrive before the count is compared.
        settle();
        QCOMPARE(QApplication::activeWindow(), &program.main.window);
        QCOMPARE(QApplication::focusWidget(), program.main.second);
        QCOMPARE(program.activations, 1);
    }

    // The open-picture dialog: its filter, its folder and extension, the file chosen or none.
    void openPictureDialog_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void openPictureDialog()
    {
        QFETCH(bool, choose);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("logo.bmp"));
        // Creates an empty file, so that the dialog has an existing one to select and its
        // canonical path can be resolved later.
        QFile(picture).open(QIODevice::WriteOnly);
        Program program;
        program.main.showActive();
        program.main.second->setFocus();
        QStringList filters;
        QString folder, suffix;
        bool resizable = false;
        QWidget* parent = nullptr;
        // The lambda writes to the locals above by reference; openPicture runs it in the dialog's
        // event loop before returning.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            filters = dialog->nameFilters();
            folder = dialog->directory().absolutePath();
            suffix = dialog->defaultSuffix();
            resizable = dialog->isSizeGripEnabled();
            parent = dialog->parentWidget();
            if (choose) {
                dialog->selectFile(picture);
                // accept() is protected in QFileDialog but public in QDialog. The cast makes the
                // call possible, and being virtual it still runs the file dialog's own version.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        QtDialogPresenter real;
        // The filter is a name and a pattern with a bar between; the dialog is expected to list
        // just the name part.
        const std::optional<QString> chosen =
            real.openPicture({QStringLiteral("Bitmaps (*.bmp)|*.bmp"), dir.path(), "bmp"});
        QCOMPARE(filters, QStringList{"Bitmaps (*.bmp)"});
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(suffix, QStringLiteral("bmp"));
        QVERIFY(resizable);
        QCOMPARE(parent, &program.main.window);
        QCOMPARE(chosen.has_value(), choose);
        // The temporary directory may be reached through a symbolic link, so both paths are
        // resolved before they are compared.
        if (choose)
            QCOMPARE(QFileInfo(*chosen).canonicalFilePath(),
                     QFileInfo(picture).canonicalFilePath());
        settle();
        QCOMPARE(QApplication::focusWidget(), program.main.second);
        QCOMPARE(program.activations, 1);
    }

    // A return from another application: the window loses and regains activation, or a window
    // that is not the program's takes the focus for a while.
    void noActivationOnReturnFromElsewhere_data()
    {
        QTest::addColumn<bool>("foreignWindow");
        QTest::newRow("deactivated and back") << false;
        QTest::newRow("foreign window") << true;
    }
    void noActivationOnReturnFromElsewhere()
    {
        QFETCH(bool, foreignWindow);
        Program program;
        program.main.showActive();
        program.main.second->setFocus();
        // Never registered with the Application, so it stands for a window outside the program,
        // unlike the other form of Program.
        TestForm foreign(QStringLiteral("foreign"));
        if (foreignWindow) {
            foreign.showActive();
            QCOMPARE(QApplication::focusWidget()->window(), &foreign.window);
            foreign.window.hide();
        } else {
            // Does what Qt does when the whole application loses activation: no window is active
            // and no widget has the focus.
            QApplication::setActiveWindow(nullptr);
            settle();
            QCOMPARE(QApplication::focusWidget(), nullptr);
        }
        if (foreignWindow) {
            program.main.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&program.main.window));
        } else {
            QApplication::setActiveWindow(&program.main.window);
        }
        settle();
        // The focus returns to the second box, where it was, and the handler has not run again.
        QCOMPARE(QApplication::focusWidget(), program.main.second);
        QCOMPARE(program.activations, 1);
    }

    // A failing activation step ends the handler; the window stays the active form and is not
    // activated again by the box that shows the failure.
    void failingActivationStep()
    {
        // Installed before the window is shown, because the failure comes during the first
        // activation and a real box would block the test there.
        DialogScript script;
        Program program;
        QStringList steps;
        program.onActivate = [&] {
            program.main.first->setFocus();
            steps << "focus";
            throw InOutError(103, QStringLiteral("I/O error 103"));
            steps << "after";
        };
        program.main.showActive();
        // The throw ended the handler right after the focus moved, so the later entry is missing.
        QCOMPARE(steps, QStringList{"focus"});
        QCOMPARE(script->texts(), QStringList{"I/O error 103."});
        QCOMPARE(program.activations, 1);
        QCOMPARE(QApplication::focusWidget(), program.main.first);
        QVERIFY(program.main.window.isVisible());
    }

    // The real window: the first activation put the focus on INTEST1; a box leaves it where
    // the user had it, a closing form of the program brings it back to INTEST1.
    void mainWindow()
    {
        ProgramRun run;
        run.start();
        TMainFM& form = run.main();
        QCOMPARE(QApplication::focusWidget(), form.ui->INTEST1);
        form.ui->VIA->setFocus();
        // The key is sent straight to CAP and does not move the focus, so a change from VIA could
        // come only from the box.
        QTest::keyClick(form.ui->CAP, Qt::Key_X); // the filter's box
        settle();
        QCOMPARE(run.dialogs().shown.size(), std::size_t(1));
        QCOMPARE(QApplication::focusWidget(), form.ui->VIA);

        TestForm preview(QStringLiteral("preview"));
        // Registering the window makes its closing count as a return from a form of the program.
        Application::instance().addForm(&preview.window);
        preview.showActive();
        // Qt would give the focus back to VIA when the main window is active again. INTEST1 at the
        // end therefore shows that the activation handler ran.
        form.ui->VIA->setFocus();
        preview.window.close();
        settle();
        QTRY_COMPARE(QApplication::focusWidget(), form.ui->INTEST1);
    }
};

// Supplies main. The class is declared in this source file, so its moc code has to be included
// after it.
PLICORA_TEST_MAIN(ActivationTest)
#include "tst_activation.moc"
