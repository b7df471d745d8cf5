/*
 * Runs the program from start-up to its end and checks what the window, the archive and the error
 * boxes hold at each stage. A test writes the archive, settings and logo files first, because
 * start-up reads them, and then starts a ProgramRun and works its buttons. A preview or modal box
 * holds up the click that opened it, so timers act from inside its event loop. Roads that end the
 * program run again in a child process, which learns its road from an environment variable. Two
 * further tests bind a small form of their own to check how stored event names find their
 * handlers.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/ImageView.h"
#include "platform/ListBox.h"
#include "platform/Report.h"
#include "platform/UpDown.h"
#include "platform/core/Bitmap.h"
#include "platform/core/Failure.h"
#include "src/MainU.h"
#include "src/QREPU.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "tests/support/ChildProcess.h"
#include "ui_MainU.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <unistd.h>

namespace {

// Termination and the hint colour last for the rest of a process: such roads run in a child.
const char* const kRoadVariable = "PLICORA_LIFECYCLE_ROAD";
constexpr int kLoopTimeoutMs = 20000;
// Three times the loop's limit, 60000 ms against 20000 ms: a stuck loop is stopped by LoopTimeout
// inside the child, which then reports the failed check itself before the parent gives up on it.
constexpr int kChildTimeoutMs = 3 * kLoopTimeoutMs;
const QString kIni = QStringLiteral("Allinea1.ini");
const QString kLogo = QStringLiteral("IMMAGINE.BMP");
const QColor kYellow(255, 255, 0);
// Saved corrections that are neither the layout's "0" nor Reset's values.
const QStringList kSaved = {"345", "640", "195", "290"};

// Builds one archive record as its raw bytes, so results joined with + make a file of consecutive
// records. INTEST2 gets the name too, with "Presso " before it, as in fillAddress().
QByteArray recordBytes(int numero, const QString& name)
{
    TIndirizzoRec rec{};
    setLive(rec);
    setNumero(rec, numero);
    rec.INTEST1.assign(name);
    rec.INTEST2.assign(QStringLiteral("Presso ") + name);
    // The byte array copies the record, so it stays valid after the local struct is gone.
    return QByteArray(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// A 40 x 20 picture that loads without error: where the viewer stays empty despite this file, the
// content of the file is not the cause.
QByteArray validLogo()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return Bitmap(image, 24).toBmp();
}

// Appending leaves the records already in the file as they are. A failed check here returns from
// this helper only; the calling test is marked as failed but runs on.
void appendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The order Edit1 to Edit4 matches that of kSaved, so the two lists can be compared directly.
QStringList corrections(const Ui::TMainFM& ui)
{
    return {ui.Edit1->text(), ui.Edit2->text(), ui.Edit3->text(), ui.Edit4->text()};
}

// Takes a copy of the lines, so a list read before a command can be compared with the one after
// it.
QStringList listed(const ListBox& list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << list.item(row);
    return lines;
}

void fillAddress(Ui::TMainFM& ui, const QString& name)
{
    ui.INTEST1->setText(name);
    ui.INTEST2->setText(QStringLiteral("Presso ") + name);
    ui.VIADEST->setText(QStringLiteral("Via Roma 1"));
    ui.CAPDEST->setText(QStringLiteral("00100"));
    ui.CITTADEST->setText(QStringLiteral("Roma"));
}

// Runs an action from the event loop once the preview window is open.
class WhenPreviewOpens {
public:
    // Polls every 20 ms; the preview's own event loop delivers the ticks while the click that
    // opened it is still waiting. The object has to be made before that click and live until the
    // preview closes, because destroying it ends the polling.
    explicit WhenPreviewOpens(std::function<void(QPrintPreviewDialog*)> action)
        : action_(std::move(action))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QPrintPreviewDialog* dialog = openPreview();
            if (!dialog)
                return;
            // The timer stops before the action runs: the action may process events itself, and
            // another tick would then run it a second time.
            timer_.stop();
            opened_ = true;
            action_(dialog);
        });
        timer_.start();
    }
    bool opened() const { return opened_; }

private:
    QTimer timer_;
    bool opened_ = false;
    std::function<void(QPrintPreviewDialog*)> action_;
};

// Closes each modal box or dialog the real presenter opens, as the user does with Escape.
class ModalCloser {
public:
    // One entry for each Escape sent. A box that survived its Escape would be noted again at the
    // next tick, so a list with a single caption also shows that one key press closed it.
    QStringList captions;

    // Puts the real presenter in place of the scripted one, which it keeps for the destructor. The
    // boxes are then true modal windows with loops of their own, and the timer ticks inside them.
    ModalCloser() : previous_(setDialogPresenter(std::make_unique<QtDialogPresenter>()))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // A file dialog is told by its type and noted under a fixed name, so the check does
            // not depend on its title.
            captions << (qobject_cast<QFileDialog*>(modal) ? QStringLiteral("file dialog")
                                                           : modal->windowTitle());
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        timer_.start();
    }
    ~ModalCloser() { setDialogPresenter(std::move(previous_)); }

private:
    QTimer timer_;
    std::unique_ptr<DialogPresenter> previous_;
};

// What the main window showed when an error box came up.
struct WindowAtBox {
    QString text;
    bool windowShown;
    // These two come from isHidden(), which tells whether the button itself was hidden. Its
    // visibility would say nothing here, since no child is visible while the window is not yet
    // shown.
    bool modificaHidden;
    bool cancellaHidden;
    QColor hint;
    int listed;
    QStringList corrections;
};

// Takes a snapshot of the main window at the moment of each error box, because start-up goes on
// afterwards and changes what could be read later. It needs MainFM to be set when the box comes
// up.
class WatchingDialogs : public ScriptedDialogs {
public:
    std::vector<WindowAtBox> seen;
    void errorBox(const QString& text) override
    {
        const Ui::TMainFM& ui = *MainFM->ui;
        seen.push_back({text, MainFM->isVisible(), ui.ModificaBtn->isHidden(),
                        ui.Cancellabtn->isHidden(), Application::instance().hintColor(),
                        ui.ListBox1->count(), corrections(ui)});
        // Passing the box on keeps the usual record, so texts() works on this presenter as on the
        // scripted one.
        ScriptedDialogs::errorBox(text);
    }
};

// Installs a WatchingDialogs over the run's own presenter for one scope.
class WatchDialogs {
public:
    // The raw pointer is kept before ownership goes to the installed presenter, and a test reads
    // the snapshots through it. It is valid until the destructor puts the previous presenter back
    // and so drops this one.
    WatchDialogs() : watching_(new WatchingDialogs)
    {
        previous_ = setDialogPresenter(std::unique_ptr<DialogPresenter>(watching_));
    }
    ~WatchDialogs() { setDialogPresenter(std::move(previous_)); }
    WatchingDialogs* operator->() { return watching_; }

private:
    WatchingDialogs* watching_;
    std::unique_ptr<DialogPresenter> previous_;
};

// Stops a loop that never ends; the road then fails.
struct LoopTimeout {
    bool timedOut = false;
    explicit LoopTimeout(QObject* context)
    {
        // The context object cancels the shot if it is destroyed first. Otherwise exit(1) ends the
        // running loops, nested ones too, and both the exit code and timedOut tell the test that
        // the road hung.
        QTimer::singleShot(kLoopTimeoutMs, context, [this] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
    }
};

// A form whose stored events name its handlers, as the main window's layout does. Each handler
// records its name and its sender.
class BindingForm : public QWidget {
    Q_OBJECT
public:
    QPushButton* button = new QPushButton(this);
    QPushButton* failing = new QPushButton(this);
    QLineEdit* box = new QLineEdit(this);
    QStringList ran;

    // Each property is named after an event and holds the handler's name as text, which bindForm()
    // looks up. The object names matter as well: they appear in the recorded lines and in the
    // error messages.
    BindingForm()
    {
        setObjectName(QStringLiteral("BindingForm"));
        button->setObjectName(QStringLiteral("Button1"));
        failing->setObjectName(QStringLiteral("Button2"));
        box->setObjectName(QStringLiteral("Edit1"));
        setProperty("OnCreate", QStringLiteral("FormCreate"));
        setProperty("OnActivate", QStringLiteral("FormActivate"));
        setProperty("OnClose", QStringLiteral("FormClose"));
        button->setProperty("OnClick", QStringLiteral("Button1Click"));
        failing->setProperty("OnClick", QStringLiteral("Button2Click"));
        box->setProperty("OnKeyPress", QStringLiteral("Edit1KeyPress"));
    }

    Q_INVOKABLE void FormCreate(QObject* Sender) { record("FormCreate", Sender); }
    Q_INVOKABLE void FormActivate(QObject* Sender) { record("FormActivate", Sender); }
    // Changes the action as well as recording the call, so a test can see that the caller's own
    // variable reaches the handler by reference.
    Q_INVOKABLE void FormClose(QObject* Sender, TCloseAction& Action)
    {
        record("FormClose", Sender);
        Action = TCloseAction::caFree;
    }
    Q_INVOKABLE void Button1Click(QObject* Sender) { record("Button1Click", Sender); }
    Q_INVOKABLE void Button2Click(QObject* Sender)
    {
        // Recorded before the throw, so the list shows that the handler was reached although it
        // failed.
        record("Button2Click", Sender);
        throw InOutError(103, QStringLiteral("I/O error 103"));
    }
    // Refuses x by turning it into the null character.
    Q_INVOKABLE void Edit1KeyPress(QObject* Sender, char& Key)
    {
        // The key is recorded as it arrived, before it is changed: typing x adds "Edit1KeyPress x
        // from Edit1" and yet puts nothing in the box.
        record(QStringLiteral("Edit1KeyPress %1").arg(QChar(Key)), Sender);
        if (Key == 'x')
            Key = 0;
    }

signals:
    // A signal of a handler's signature is no handler.
    void Notified(QObject* Sender);

private:
    void record(const QString& handler, QObject* sender)
    {
        ran << handler + QStringLiteral(" from ") + sender->objectName();
    }
};

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
    QPalette hintPalette_;

private slots:
    // The tooltip palette belongs to the whole process and start-up turns it yellow, so the
    // original is kept before the first test runs.
    void initTestCase() { hintPalette_ = QToolTip::palette(); }
    // Each start-up begins with the system's hint colour, as a fresh program does.
    void init() { QToolTip::setPalette(hintPalette_); }

    // Each stored name finds its handler on the form's meta-object, with its sender; a key the
    // handler changes reaches the box changed; a failing handler ends in the error box.
    void storedEventsBindByName()
    {
        DialogScript script;
        BindingForm form;
        // Button and key events are connected to the widgets by this call, while create, activate
        // and close come back as callables that the caller runs itself. Binding runs no handler:
        // the recorded list below begins with the explicit create().
        const FormBinding binding = bindForm(&form);
        QVERIFY(script->shown.empty());
        binding.create();
        binding.activate();
        form.button->click();
        // Three keys reach the handler but x becomes the null character, so "axb" leaves "ab" in
        // the box.
        QTest::keyClicks(form.box, QStringLiteral("axb"));
        // Starts from a value the handler does not set, so caFree afterwards can only come from
        // FormClose.
        TCloseAction action = TCloseAction::caHide;
        binding.close(action);
        QVERIFY(action == TCloseAction::caFree);
        QCOMPARE(form.box->text(), QStringLiteral("ab"));
        QCOMPARE(form.ran,
                 (QStringList{"FormCreate from BindingForm", "FormActivate from BindingForm",
                              "Button1Click from Button1", "Edit1KeyPress a from Edit1",
                              "Edit1KeyPress x from Edit1", "Edit1KeyPress b from Edit1",
                              "FormClose from BindingForm"}));
        QVERIFY(script->shown.empty());

        form.ran.clear();
        form.failing->click();
        QCOMPARE(form.ran, QStringList{"Button2Click from Button2"});
        // The box adds a full stop to the exception's text: "I/O error 103" is shown as "I/O error
        // 103.".
        QCOMPARE(script->texts(), QStringList{"I/O error 103."});
        QCOMPARE(script->shown.front().kind, ShownBox::ErrorBox);
    }

    // A name that finds no handler of its event's signature is an error box at start-up that
    // names the form, the event and the name; nothing of the form is bound then.
    void nameWithoutHandler_data()
    {
        QTest::addColumn<QString>("holder"); // empty: the form itself
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Each row spoils one property of an otherwise good form. The message spells out the
        // signature the event calls for: the sender alone for click, create and activate, with
        // char& added for a key press and TCloseAction& for a close.
        QTest::newRow("click, no such handler")
            << "Button1"
            << "OnClick"
            << "Button1Clik"
            << "BindingForm has no handler Button1Clik(QObject*) for the OnClick event of Button1.";
        // Button1Click exists but takes only the sender. A handler with the wrong parameters is
        // refused just like a missing one.
        QTest::newRow("key press, a click handler")
            << "Edit1"
            << "OnKeyPress"
            << "Button1Click"
            << "BindingForm has no handler Button1Click(QObject*,char&) for the OnKeyPress event "
               "of Edit1.";
        QTest::newRow("create, no such handler")
            << ""
            << "OnCreate"
            << "FormCreat"
            << "BindingForm has no handler FormCreat(QObject*) for the OnCreate event of "
               "BindingForm.";
        QTest::newRow("activate, a key press handler")
            << ""
            << "OnActivate"
            << "Edit1KeyPress"
            << "BindingForm has no handler Edit1KeyPress(QObject*) for the OnActivate event of "
               "BindingForm.";
        QTest::newRow("close, a create handler")
            << ""
            << "OnClose"
            << "FormCreate"
            << "BindingForm has no handler FormCreate(QObject*,TCloseAction&) for the OnClose "
               "event of BindingForm.";
        QTest::newRow("click, a signal")
            << "Button1"
            << "OnClick"
            << "Notified"
            << "BindingForm has no handler Notified(QObject*) for the OnClick event of Button1.";
    }
    void nameWithoutHandler()
    {
        QFETCH(QString, holder);
        QFETCH(QString, event);
        QFETCH(QString, name);
        QFETCH(QString, message);
        DialogScript script;
        BindingForm form;
        // findChild() searches the children only, so the form itself has to be chosen separately.
        QObject* named = holder.isEmpty() ? &form : form.findChild<QObject*>(holder);
        QVERIFY(named);
        // Replaces the good name from the constructor. This has to come before bindForm(), which
        // reads the properties when it is called.
        named->setProperty(qPrintable(event), name);
        const FormBinding binding = bindForm(&form);
        QCOMPARE(script->texts(), QStringList{message});
        QCOMPARE(script->shown.front().kind, ShownBox::ErrorBox);

        // The callables can still be called after a failed binding but do nothing: the action
        // keeps caHide and no handler is recorded.
        binding.create();
        binding.activate();
        TCloseAction action = TCloseAction::caHide;
        binding.close(action);
        QVERIFY(action == TCloseAction::caHide);
        form.button->click();
        form.failing->click();
        // Edit1KeyPress would have refused this x, so seeing it in the box shows that the key
        // event is unbound too, even in the rows that spoil another event.
        QTest::keyClicks(form.box, QStringLiteral("x"));
        QCOMPARE(form.box->text(), QStringLiteral("x"));
        QCOMPARE(form.ran, QStringList{});
        // Still the one box from the binding. Had Button2Click been bound, its exception would
        // have added a second.
        QCOMPARE(script->shown.size(), std::size_t(1));
    }

    // No archive can be opened or created: the create handler stops at its first step, the
    // activation at the list; CHIUDI still ends the program, also after a close box that failed.
    void unopenableArchive_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("CHIUDI") << QStringLiteral("CHIUDI");
        QTest::newRow("close box, then CHIUDI") << QStringLiteral("close box, then CHIUDI");
    }
    void unopenableArchive()
    {
        QFETCH(QString, road);
        // The parent only starts the child and judges its result; the checks of the road are in
        // unopenableArchiveRoad().
        runTestInChild(*this, "unopenableArchiveRoad", {{kRoadVariable, road}}, kChildTimeoutMs);
    }
    void unopenableArchiveRoad()
    {
        // The road is a test slot like the others, so an ordinary run reaches it too. Without the
        // variable it skips, because app.run() would end that process's program.
        const QString road = qEnvironmentVariable(kRoadVariable);
        if (road.isEmpty())
            QSKIP("run by unopenableArchive() in a child process");
        Application& app = Application::instance();
        const QColor systemHint = QGuiApplication::palette().color(QPalette::ToolTipBase);
        // If the system's colour were yellow already, the later check that it did not change would
        // prove nothing.
        QVERIFY(systemHint != kYellow);
        ProgramRun run;
        // A directory with the archive's name can neither be opened as a file nor be replaced by a
        // new one.
        QVERIFY(QDir(run.workDir()).mkdir(kArchivio));
        run.writeFile(run.programDir() + kIni, alignmentSettings(kSaved));
        run.writeFile(run.programDir() + kLogo, validLogo());
        // Shows that the logo can be read. The empty viewer and the "0" corrections below then
        // mean that start-up never got to the logo or the settings, not that these files were bad.
        QVERIFY(!Bitmap::loadFromFile(run.programDir() + kLogo).isEmpty());
        run.start();
        TMainFM& form = run.main();
        // One box from each failed stage, in order: the create handler's first, then the
        // activation's.
        QCOMPARE(run.dialogs().texts(),
                 (QStringList{"File access denied.", QStringLiteral("I/O error 103.")}));
        QCOMPARE(app.hintColor(), systemHint);
        QVERIFY(form.ui->Image2->picture().isEmpty());
        QCOMPARE(corrections(*form.ui), QStringList(4, QStringLiteral("0")));

        run.dialogs().clear();
        const bool closeBoxFirst = road.startsWith(QLatin1String("close box"));
        bool stayedOpen = false;
        // Queued before run(), so the clicks happen inside the program's own loop, where ending it
        // has an effect.
        QTimer::singleShot(0, &form, [&] {
            if (closeBoxFirst) {
                form.close();
                // Noted at once, between the failed close and CHIUDI, because the program has
                // ended by the time run() returns. On the road without a close box it stays false.
                stayedOpen = form.isVisible() && !app.terminated();
            }
            QTest::mouseClick(form.ui->ChiudiBtn, Qt::LeftButton);
        });
        const LoopTimeout timeout(&form);
        QCOMPARE(app.run(), 0);
        QVERIFY(!timeout.timedOut);
        QVERIFY(app.terminated());
        QCOMPARE(stayedOpen, closeBoxFirst);
        // Only the close box tries to close the archive, which brings the I/O error; CHIUDI ends
        // the program without a box.
        QCOMPARE(run.dialogs().texts(),
                 closeBoxFirst ? QStringList{"I/O error 103."} : QStringList{});
        QVERIFY(form.isVisible());
        QVERIFY(QFileInfo(archivePath(run)).isDir());
    }

    // An unreadable saved logo fails the create handler's last step only; start-up goes on.
    void invalidSavedLogoAtStartUp()
    {
        ProgramRun run;
        run.writeFile(archivePath(run), recordBytes(0, "Anna") + recordBytes(1, "Bruno"));
        run.writeFile(run.programDir() + kIni, alignmentSettings(kSaved));
        run.writeFile(run.programDir() + kLogo, "GIF89a");
        // Goes in after the run has its own presenter and before start-up, whose error box it has
        // to catch. Declared after run, it is also destroyed first, which puts that presenter back
        // while run still exists.
        WatchDialogs watch;
        run.start();
        QCOMPARE(watch->texts(), QStringList{"Bitmap image is not valid."});
        const WindowAtBox& atBox = watch->seen.at(0);
        QVERIFY(!atBox.windowShown); // during creation
        QVERIFY(atBox.modificaHidden);
        QVERIFY(atBox.cancellaHidden);
        QCOMPARE(atBox.hint, kYellow);
        // Empty although the file holds two records, and the corrections are still the layout's:
        // both are filled by the activation, which comes after this box.
        QCOMPARE(atBox.listed, 0);
        QCOMPARE(atBox.corrections, QStringList(4, QStringLiteral("0")));

        const Ui::TMainFM& ui = *run.main().ui;
        QCOMPARE(ui.ListBox1->count(), 2);
        QCOMPARE(corrections(ui), kSaved);
        QCOMPARE(QApplication::focusWidget(), ui.INTEST1);
        QVERIFY(ui.ModificaBtn->isHidden());
        QVERIFY(ui.Image2->picture().isEmpty());
    }

    // A print and a preview end in the activation: the list read again from the archive, the
    // focus on INTEST1, the saved corrections in place of a spinner step.
    void commandEndsInActivation_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("print") << true;
        QTest::newRow("preview") << false;
    }
    void commandEndsInActivation()
    {
        QFETCH(bool, print);
        if (print && QPrinterInfo::defaultPrinterName().isEmpty())
            QSKIP("no print spooler with a default printer");
        ProgramRun run;
        run.writeFile(archivePath(run), recordBytes(0, "Anna"));
        run.writeFile(run.programDir() + kIni, alignmentSettings(kSaved));
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        const QStringList before = listed(*ui.ListBox1);
        QCOMPARE(before.size(), 1);
        fillAddress(ui, QStringLiteral("Carla"));
        // Saving writes the record but leaves the list as it was. The new line can therefore
        // appear only when something reads the archive again, which makes the later activation
        // visible.
        ui.SalvaBtn->click();
        QCOMPARE(listed(*ui.ListBox1), before);
        // Mario is typed but never saved, so a second line with Carla must come from the archive
        // and not from the fields.
        fillAddress(ui, QStringLiteral("Mario"));
        // Takes the focus away from INTEST1, so finding it there later shows that the activation
        // moved it.
        ui.MITT1->setFocus();

        // The saved 345 plus one spinner increment. It differs from the saved value, so the return
        // to 345 shows that the settings were read again.
        const QString stepped = QString::number(kSaved[0].toInt() + ui.UpDown1->increment());
        // The process number makes the title unique, so the PDF found in the spooler is the one
        // from this run.
        const QString title = QStringLiteral("plicora-lifecycle-%1").arg(getpid());
        if (print) {
            run.report().QREP->printer().setDocName(title);
            QTest::mouseClick(ui.StampaBtn, Qt::LeftButton);
            // The click has returned but the activation is still to come. The step has to be made
            // before settle(), or it would stand as the last change.
            ui.UpDown1->step(1);
            QCOMPARE(ui.Edit1->text(), stepped);
        } else {
            bool stepShown = false;
            // The preview's click returns only after the window closes, so the step is made and
            // checked from within its loop.
            const WhenPreviewOpens closer([&](QPrintPreviewDialog* dialog) {
                ui.UpDown1->step(1);
                stepShown = ui.Edit1->text() == stepped;
                dialog->close();
            });
            QTest::mouseClick(ui.preview, Qt::LeftButton);
            QVERIFY(closer.opened());
            QVERIFY(stepShown);
        }
        settle();
        // Waits, because the window system may deliver the focus some time after the events
        // handled so far.
        QTRY_COMPARE(QApplication::focusWidget(), ui.INTEST1);
        QVERIFY2(run.dialogs().shown.empty(), qPrintable(run.dialogs().texts().join('|')));
        const QStringList after = listed(*ui.ListBox1);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.first(), before.first());
        QVERIFY2(after.last().contains(QStringLiteral("Carla")), qPrintable(after.last()));
        QCOMPARE(corrections(ui), kSaved);
        if (print) {
            const QString pdf = spooledPdf(title);
            QVERIFY2(!pdf.isEmpty(), "no PDF from the spooler");
            QFile::remove(pdf);
        }
    }

    // A modal box or dialog gives the focus back without an activation: a record another
    // program appended meanwhile shows only at the next listing.
    void modalBoxLeavesTheList_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<QString>("caption");
        QTest::newRow("digit filter's message") << "CAP" << true << "Plicora";
        QTest::newRow("print refused") << "STAMPA, no recipient" << true << "Error";
        // The only row without a settings file: the address is complete, so the print fails for
        // want of the settings, not of the recipient.
        QTest::newRow("default error box") << "STAMPA, no settings" << false << "Plicora";
        QTest::newRow("open-picture dialog") << "Carica" << true << "file dialog";
    }
    void modalBoxLeavesTheList()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, withSettings);
        QFETCH(QString, caption);
        ProgramRun run;
        run.writeFile(archivePath(run), recordBytes(0, "Anna"));
        if (withSettings)
            run.writeFile(run.programDir() + kIni, alignmentSettings(kSaved));
        run.start();
        Ui::TMainFM& ui = *run.main().ui;
        const QStringList before = listed(*ui.ListBox1);
        QCOMPARE(before.size(), 1);
        // Appended after start-up has filled the list, so any extra reading of the archive would
        // show as a second line.
        appendToFile(archivePath(run), recordBytes(1, "Esterno"));

        {
            // Lives only for the trigger: its end puts the scripted presenter back before the list
            // is checked.
            ModalCloser closer;
            if (trigger == QLatin1String("CAP")) {
                QTest::keyClick(ui.CAP, Qt::Key_X);
            } else if (trigger.startsWith(QLatin1String("STAMPA"))) {
                fillAddress(ui, QStringLiteral("Mario"));
                if (trigger.endsWith(QLatin1String("no recipient")))
                    ui.INTEST1->clear();
                QTest::mouseClick(ui.StampaBtn, Qt::LeftButton);
            } else {
                QTest::mouseClick(ui.caricabtn, Qt::LeftButton);
            }
            settle();
            QCOMPARE(closer.captions, QStringList{caption});
        }
        // Gives a late activation the chance to arrive; without this the unchanged list could
        // merely be an early look.
        settle();
        QCOMPARE(listed(*ui.ListBox1), before);

        ui.MostraBtn->click();
        QCOMPARE(ui.ListBox1->count(), 2);
        QVERIFY(ui.ListBox1->item(1).contains(QStringLiteral("Esterno")));
    }

    // CHIUDI and the close box work while the preview window is open: the preview's loop ends,
    // then the program; the close box closes the archive first. The saved record is in the file.
    void endWhilePreviewOpen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("CHIUDI") << QStringLiteral("CHIUDI");
        QTest::newRow("close box") << QStringLiteral("close box");
    }
    void endWhilePreviewOpen()
    {
        QFETCH(QString, road);
        runTestInChild(*this, "endWhilePreviewOpenRoad", {{kRoadVariable, road}}, kChildTimeoutMs);
    }
    void endWhilePreviewOpenRoad()
    {
        const QString road = qEnvironmentVariable(kRoadVariable);
        if (road.isEmpty())
            QSKIP("run by endWhilePreviewOpen() in a child process");
        Application& app = Application::instance();
        ProgramRun run;
        run.writeFile(run.programDir() + kIni, alignmentSettings(kSaved));
        run.start();
        TMainFM& form = run.main();
        Ui::TMainFM& ui = *form.ui;
        fillAddress(ui, QStringLiteral("Carla"));
        ui.SalvaBtn->click();
        // Only Carla was saved. These fields feed the preview alone, which is why the archive ends
        // up with exactly one record.
        fillAddress(ui, QStringLiteral("Mario"));

        const bool chiudi = road == QLatin1String("CHIUDI");
        const WhenPreviewOpens ender([&](QPrintPreviewDialog*) {
            if (chiudi)
                QTest::mouseClick(ui.ChiudiBtn, Qt::LeftButton);
            else
                form.close();
        });
        bool previewReturned = false;
        // The preview has to open from inside run(), so that two loops are nested when the program
        // is told to end. The flag is set only once the inner one has ended and the click has
        // returned.
        QTimer::singleShot(0, &form, [&] {
            QTest::mouseClick(ui.preview, Qt::LeftButton);
            previewReturned = true;
        });
        const LoopTimeout timeout(&form);
        QCOMPARE(app.run(), 0);
        QVERIFY(!timeout.timedOut);
        QVERIFY(ender.opened());
        QVERIFY(previewReturned);
        QVERIFY(app.terminated());
        QCOMPARE(openPreview(), nullptr);
        // The two roads differ here: CHIUDI leaves the archive open and the window visible,
        // whereas the close box closes both.
        QCOMPARE(FileIndirizzi.isOpen(), chiudi);
        QCOMPARE(form.isVisible(), chiudi);
        QVERIFY2(run.dialogs().shown.empty(), qPrintable(run.dialogs().texts().join('|')));
        // On the CHIUDI road the archive is still open at this point, so finding the record shows
        // that it reached the file without a close.
        const QByteArray archive = ProgramRun::readFile(archivePath(run));
        QCOMPARE(archive.size(), qsizetype(sizeof(TIndirizzoRec)));
        QVERIFY(archive.contains("Carla"));
    }
};

PLICORA_TEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
