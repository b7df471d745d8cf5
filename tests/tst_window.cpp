/*
 * Drives the main window through ProgramRun and checks its size and place, captions, field limits,
 * tab order, hints, spinners and reaction to keys. A slot ending in _data fills a table, and Qt
 * Test calls the slot of the same name once for each row. Widgets are reached by object name
 * through control() or straight through the form's ui. The check on two screens starts this test
 * program again as a child process, where an environment variable lets the real slot run.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/GroupBox.h"
#include "platform/UpDown.h"
#include "src/MainU.h"
#include "tests/support/ChildProcess.h"
#include "ui_MainU.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTimer>

namespace {

// Set in a child process of this test program that runs on two screens side by side.
const char* const kTwoScreensVariable = "PLICORA_TWO_SCREENS";
// The offscreen platform's screens: a primary screen and a larger one on its right.
const char* const kTwoScreens = R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
    {"name": "right", "x": 800, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})";
constexpr int kChildTimeoutMs = 60000;
// The spinner's repeat: the first after this long, then one step each period. Qt's coarse
// timers may fire up to 5 % early; the clock reads whole milliseconds.
constexpr qint64 kFirstRepeatMs = 400;
constexpr qint64 kRepeatMs = 80;
// The shortest gap a test accepts for a timer of ms milliseconds: 5 % less, and one more for the
// clock's cut-off fraction. earliest(400) is 380 - 1 = 379 and earliest(80) is 76 - 1 = 75.
constexpr qint64 earliest(qint64 ms)
{
    return ms * 95 / 100 - 1;
}

// Runs slot of tests in a child process of this test program on two screens; it must pass.
void runOnTwoScreens(const QObject& tests, const char* slot)
{
    // The directory and the file in it are deleted when dir goes out of scope, so the child has to
    // read its configuration while this function is still running.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    // On failure QVERIFY marks the test as failed and leaves this function, so no child starts
    // without its configuration.
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(kTwoScreens);
    // Closing writes out the buffered text before another process opens the file.
    config.close();
    // Qt reads QT_QPA_PLATFORM when the application object is created, so a running program cannot
    // change its set of screens. That is why the slot needs a new process.
    runTestInChild(
        tests, slot,
        {{"QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config.fileName()},
         {kTwoScreensVariable, QStringLiteral("1")}},
        kChildTimeoutMs);
}

// Searches all descendants of the form by object name. An unknown name ends the whole test program
// through qFatal, so the result is never null; a caller that casts it still depends on the widget
// having the right type.
QWidget* control(TMainFM& form, const char* name)
{
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// The width a control leaves its caption.
int captionRoom(QWidget* widget)
{
    // A push button gives up part of its width to frame and padding, and how much depends on the
    // style, so the style is asked for the contents rectangle. Other widgets count with their full
    // width.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    return widget->width();
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
    QColor systemHintColor_;

private slots:
    // Qt Test calls this once before the other slots, so the colour is stored before a ProgramRun
    // in this class turns the hints yellow. Read later, the colour could already be the program's
    // own.
    void initTestCase() { systemHintColor_ = Application::instance().hintColor(); }

    void windowSettings()
    {
        QCOMPARE(systemHintColor_, QGuiApplication::palette().color(QPalette::ToolTipBase));
        // If the system colour were yellow too, the check for yellow after start() would pass even
        // if start-up set nothing.
        QVERIFY(systemHintColor_ != QColor(255, 255, 0));

        ProgramRun run;
        run.start();
        TMainFM& form = run.main();
        QCOMPARE(form.windowTitle(), QStringLiteral("PLICORA"));
        // Equal size, minimum and maximum mean that the user cannot resize the window.
        QCOMPARE(form.size(), QSize(508, 469));
        QCOMPARE(form.minimumSize(), QSize(508, 469));
        QCOMPARE(form.maximumSize(), QSize(508, 469));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 128));
        // QRect::center() gives whole pixels: a rectangle 508 wide at x = 0 has its centre at (0 +
        // 507) / 2 = 253, not 253.5. One pixel of difference in each direction is therefore
        // allowed.
        const QPoint centre = QGuiApplication::primaryScreen()->availableVirtualGeometry().center();
        const QPoint offset = form.frameGeometry().center() - centre;
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(
                     QStringLiteral("window centre off by %1,%2").arg(offset.x()).arg(offset.y())));
        QCOMPARE(Application::instance().hintColor(), QColor(255, 255, 0));
        QVERIFY(!form.ui->ModificaBtn->isVisible());
        QVERIFY(!form.ui->Cancellabtn->isVisible());
        QVERIFY(form.ui->INFOBTN->isVisible());
        QVERIFY(form.ui->ChiudiBtn->isVisible());
    }

    void icon()
    {
        const QImage icon(QStringLiteral(":/forms/Plicora.bmp"), "bmp");
        QCOMPARE(icon.size(), QSize(16, 16));
        QCOMPARE(icon.format(), QImage::Format_Indexed8);
        // Qt has no image format with four bits per pixel, so the format check alone cannot show a
        // 16-colour picture; the size of the colour table does.
        QVERIFY(icon.colorCount() <= 16);
        QCOMPARE(icon.pixelColor(0, 0), QColor(255, 255, 0));
        QCOMPARE(icon.pixelColor(15, 15), QColor(255, 255, 0));
        // Looks at the inner 8 by 8 pixels, rows and columns 4 to 11. One pixel with a blue part
        // above 100 is enough; the yellow found in the corners has a blue part of 0 and cannot
        // count.
        bool blue = false;
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                blue = blue || icon.pixelColor(x, y).blue() > 100;
        QVERIFY(blue);
    }

    // Every caption shows whole at 96 pixels per inch in its fixed-size control.
    void captionsFit()
    {
        ProgramRun run;
        run.start();
        // The controls have fixed pixel sizes while text grows with the screen's density, so the
        // measurements below mean something only at this density.
        QCOMPARE(run.main().logicalDpiX(), 96);
        int checked = 0;
        for (QWidget* widget : run.main().findChildren<QWidget*>()) {
            QString text;
            QRect room;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                text = label->text();
                room = QRect(0, 0, captionRoom(label), label->height());
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                text = button->text();
                room = QRect(0, 0, captionRoom(button), button->height());
            } else if (auto* box = qobject_cast<GroupBox*>(widget)) {
                text = box->title();
                room = QRect(0, 0, box->width(), box->height());
                // The title must also end inside the frame where the box itself places it, which
                // the comparison of plain widths below would not notice.
                QVERIFY(box->captionRect().right() < box->width());
            } else {
                continue;
            }
            const QFontMetrics metrics(widget->font());
            // The advance and the drawn width can differ, since a letter may reach beyond its
            // advance. The larger one decides whether the text is cut.
            const int width =
                qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
            QVERIFY2(width <= room.width() && metrics.height() <= room.height(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 x %4 in %5 x %6")
                                    .arg(widget->objectName(), text)
                                    .arg(width)
                                    .arg(metrics.height())
                                    .arg(room.width())
                                    .arg(room.height())));
            ++checked;
        }
        // Without this the test would also pass if the loop found no captions to measure.
        QVERIFY(checked > 20);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("readOnly");
        for (const char* name : {"INTEST1", "INTEST2"})
            QTest::newRow(name) << name << 40 << false;
        for (const char* name : {"VIADEST", "CITTADEST", "PROV", "MITT1", "MITT2", "VIA", "LOCAL"})
            QTest::newRow(name) << name << 34 << false;
        for (const char* name : {"CAPDEST", "CAP"})
            QTest::newRow(name) << name << 5 << false;
        // 32767 is QLineEdit's default maximum length, so these four boxes carry no limit of their
        // own; they are guarded by being read-only.
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"})
            QTest::newRow(name) << name << 32767 << true;
    }
    void limits()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        QFETCH(bool, readOnly);
        // start() is not called here, because it changes the texts: after it Edit1 holds "default
        // value", while this slot expects the "0" from the layout.
        ProgramRun run;
        TMainFM form; // created, not yet shown: the texts are still the layout's own
        auto* edit = qobject_cast<QLineEdit*>(control(form, qPrintable(box)));
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), limit);
        QCOMPARE(edit->isReadOnly(), readOnly);
        if (readOnly)
            QCOMPARE(edit->text(), QStringLiteral("0"));
        else
            QVERIFY(edit->text().isEmpty());
    }

    void tabCycle_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Tab") << Qt::Key_Tab;
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab;
    }
    void tabCycle()
    {
        QFETCH(Qt::Key, key);
        QStringList cycle = {"INTEST1",  "INTEST2",   "VIADEST",  "CITTADEST", "CAPDEST",
                             "PROV",     "MITT1",     "MITT2",    "VIA",       "CAP",
                             "LOCAL",    "caricabtn", "SalvaImm", "cancimm",   "StampaBtn",
                             "ListBox1", "Edit3",     "Edit4",    "preview"};
        // The first name stays in place and only the rest is turned round, because both directions
        // start at INTEST1. Backwards the cycle runs INTEST1, preview, Edit4 and so on to INTEST2.
        if (key == Qt::Key_Backtab)
            std::reverse(cycle.begin() + 1, cycle.end());
        // Closing the ring makes 20 stops out of 19 names, so the loop presses the key 19 times
        // and the last press must lead back to the start.
        cycle << QStringLiteral("INTEST1");
        ProgramRun run;
        run.start();
        QStringList visited = {QApplication::focusWidget()->objectName()};
        for (int i = 1; i < cycle.size(); ++i) {
            // Each key goes to the widget that has the focus at that moment, so one wrong step
            // shifts the rest of the visited list.
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, cycle);
    }

    void hints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        // An empty hint is checked as well: that control must have no tooltip. The comparison is
        // exact, down to the space at the end of SalvaImm's text.
        const std::pair<const char*, const char*> hints[] = {
            {"caricabtn", "Carica il visore dell'immagine BMP"},
            {"SalvaImm", "Salva L'IMMAGINE nella dir del programma "},
            {"cancimm", "CANCELLA L'IMMAGINE !!!"},
            {"Salvaallbtn", "Salva l'allineamento"},
            {"preview", "Anteprima di stampa"},
            {"StampaBtn", "Stampa la busta"},
            {"INFOBTN", "Istruzioni per l'uso"},
            {"ModificaBtn", "Salva la modifica"},
            {"MostraBtn", "Mostra l'archivio"},
            {"Cancellabtn", "Cancella l'indirizzo evidenziato"},
            {"SalvaBtn", "Salva l'indirizzo"},
            {"ChiudiBtn", ""},
            {"ResetBtn", ""},
            {"INTEST1", ""},
            {"Edit1", ""},
            {"UpDown1", ""},
            {"Label4", ""},
            {"ListBox1", ""},
            {"Panel1", ""},
        };
        for (const auto& [name, hint] : hints)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(hint);
    }
    void hints()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        ProgramRun run;
        run.start();
        QCOMPARE(control(run.main(), qPrintable(name))->toolTip(), hint);
    }

    // The rows expect UpDown1 and UpDown3 to stop at 600, UpDown2 and UpDown4 at 650, and steps
    // down to stop at 0. Each spinner belongs to the box with the same digit.
    void spinners_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up from 0") << "UpDown1"
                                   << "Edit1"
                                   << "0" << 1 << false << "5";
        QTest::newRow("down at 0") << "UpDown1"
                                   << "Edit1"
                                   << "0" << -1 << false << "0";
        QTest::newRow("down from 5") << "UpDown3"
                                     << "Edit3"
                                     << "5" << -1 << false << "0";
        QTest::newRow("up to 600") << "UpDown1"
                                   << "Edit1"
                                   << "595" << 1 << false << "600";
        QTest::newRow("up at 600") << "UpDown3"
                                   << "Edit3"
                                   << "600" << 1 << false << "600";
        // The box starts above this spinner's range. A step up must bring it back to 600, not on
        // to 655 and not leave it at 650.
        QTest::newRow("up past 600") << "UpDown1"
                                     << "Edit1"
                                     << "650" << 1 << false << "600";
        QTest::newRow("up to 650") << "UpDown2"
                                   << "Edit2"
                                   << "645" << 1 << false << "650";
        QTest::newRow("up at 650") << "UpDown4"
                                   << "Edit4"
                                   << "650" << 1 << false << "650";
        // The 350 is only written into the box, so 345 shows that a step starts from the box's
        // text and not from a position the spinner remembers.
        QTest::newRow("from the box's number") << "UpDown2"
                                               << "Edit2"
                                               << "350" << -1 << false << "345";
        QTest::newRow("Up key") << "UpDown1"
                                << "Edit1"
                                << "10" << 1 << true << "15";
        QTest::newRow("Down key") << "UpDown4"
                                  << "Edit4"
                                  << "300" << -1 << true << "295";
        QTest::newRow("Down key at 0") << "UpDown2"
                                       << "Edit2"
                                       << "0" << -1 << true << "0";
        QTest::newRow("Up key at 650") << "UpDown2"
                                       << "Edit2"
                                       << "650" << 1 << true << "650";
    }
    void spinners()
    {
        QFETCH(QString, spinner);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        QFETCH(int, direction);
        QFETCH(bool, byKey);
        QFETCH(QString, expected);
        ProgramRun run;
        run.start();
        auto* updown = qobject_cast<UpDown*>(control(run.main(), qPrintable(spinner)));
        auto* edit = qobject_cast<QLineEdit*>(control(run.main(), qPrintable(box)));
        QCOMPARE(updown->associate(), edit);
        // The expected values rest on these two settings: steps of 5, and no wrapping, which would
        // send a step down from 0 to the upper end.
        QCOMPARE(updown->increment(), 5);
        QVERIFY(!updown->wrap());
        edit->setText(shown);
        if (byKey) {
            // The key goes to the box, not to the spinner, so this also checks that the spinner
            // reacts to keys typed in its associated field.
            QTest::keyClick(edit, direction > 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            // A click on the upper or lower arrow.
            const QPoint arrow(updown->width() / 2, direction > 0 ? 3 : updown->height() - 3);
            QTest::mouseClick(updown, Qt::LeftButton, Qt::NoModifier, arrow);
        }
        QCOMPARE(edit->text(), expected);
        QVERIFY(run.dialogs().shown.empty());
    }

    // Held down, an arrow steps at once, again after 400 ms, then every 80 ms, until released.
    void spinnerRepeatsWhileHeld()
    {
        ProgramRun run;
        run.start();
        UpDown* updown = run.main().ui->UpDown1;
        QLineEdit* edit = run.main().ui->Edit1;
        edit->setText(QStringLiteral("100"));
        QElapsedTimer clock;
        QList<qint64> steppedAt;
        QStringList shown;
        // Connected after the text is set to 100, so the first recorded change is the spinner's
        // own step. Times and texts are added together and share their index.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [&](const QString& text) {
            steppedAt << clock.elapsed();
            shown << text;
        });
        const QPoint upperArrow(updown->width() / 2, 3);
        clock.start();
        QTest::mousePress(updown, Qt::LeftButton, Qt::NoModifier, upperArrow);
        // The press is handled before mousePress returns, so the first step must be there without
        // any timer having run.
        QCOMPARE(shown, QStringList{"105"});
        // On time, the steps come at 0, 400, 480 and so on up to 1440 ms, about 15 in all. The
        // check below asks for only four, as a busy machine may be slower.
        QTest::qWait(1500);
        QTest::mouseRelease(updown, Qt::LeftButton, Qt::NoModifier, upperArrow);
        // A copy is needed, because the setText below adds an entry of its own to shown.
        const QStringList held = shown;
        // Released, it steps no more, and leaves alone a box that holds no number.
        edit->setText(QStringLiteral("default value"));
        // Three periods are 240 ms, long enough for a repeat timer that was still running to show
        // itself.
        QTest::qWait(3 * kRepeatMs);
        QCOMPARE(shown, held + QStringList{"default value"});
        // Four entries also make sure that the fixed indices 0 and 1 used below exist.
        QVERIFY2(held.size() >= 4, qPrintable(held.join(u' ')));
        for (int i = 0; i < held.size(); ++i)
            QCOMPARE(held[i], QString::number(105 + 5 * i));
        // Only gaps that are too short fail. Timers may fire late under load, so there is no upper
        // bound.
        QVERIFY2(steppedAt[1] - steppedAt[0] >= earliest(kFirstRepeatMs),
                 qPrintable(QString::number(steppedAt[1] - steppedAt[0])));
        for (int i = 2; i < held.size(); ++i)
            QVERIFY2(steppedAt[i] - steppedAt[i - 1] >= earliest(kRepeatMs),
                     qPrintable(QStringLiteral("step %1 after %2 ms")
                                    .arg(i)
                                    .arg(steppedAt[i] - steppedAt[i - 1])));
    }

    // The main window centres on the desktop, all screens together; a box centres on the
    // primary screen. With two screens the two centres lie apart.
    void placementOnTwoScreens() { runOnTwoScreens(*this, "placementOnTwoScreensRoad"); }
    void placementOnTwoScreensRoad()
    {
        // Qt Test also calls this slot in the ordinary run, where the screens are whatever the
        // platform offers; there it must skip instead of fail.
        if (qEnvironmentVariableIsEmpty(kTwoScreensVariable))
            QSKIP("run by placementOnTwoScreens() in a child process");
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QPoint desktopCentre = primary->availableVirtualGeometry().center();
        const QPoint screenCentre = primary->availableGeometry().center();
        // Makes sure the two centres can be told apart. The screens together cover 1824 by 768
        // with the centre at 911,383, the primary one has its centre at 399,299, and the distance
        // is 512 + 84 = 596.
        QVERIFY((desktopCentre - screenCentre).manhattanLength() > 100);

        ProgramRun run;
        run.start();
        const QPoint windowOffset = run.main().frameGeometry().center() - desktopCentre;
        QVERIFY2(qAbs(windowOffset.x()) <= 1 && qAbs(windowOffset.y()) <= 1,
                 qPrintable(QStringLiteral("window centre off by %1,%2")
                                .arg(windowOffset.x())
                                .arg(windowOffset.y())));

        // Stays empty if no message box was active when the timer fired, so the check after the
        // call fails instead of comparing a made-up position.
        std::optional<QPoint> boxOffset;
        // errorBox() holds up this slot while its box is open, so the measurement has to be queued
        // beforehand. The timer fires once the box's event loop runs, notes the position and
        // closes the box with Return, which lets the call come back.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxOffset = box->frameGeometry().center() - screenCentre;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QtDialogPresenter().errorBox(QStringLiteral("Prova"));
        QVERIFY(boxOffset);
        QVERIFY2(
            boxOffset->manhattanLength() <= 2,
            qPrintable(
                QStringLiteral("box centre off by %1,%2").arg(boxOffset->x()).arg(boxOffset->y())));
    }

    // Enter and Escape press no button: no button is the default or the cancel button.
    void enterAndEscapePressNoButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        // Fields and buttons both take a turn with the focus, so a focused button must ignore
        // these keys too. Return and the keypad's Enter are separate keys in Qt. Five controls
        // with three keys give 15 rows.
        for (const char* name : {"INTEST1", "PROV", "StampaBtn", "caricabtn", "preview"}) {
            for (const auto& [keyName, key] :
                 {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                  std::pair{"Escape", Qt::Key_Escape}})
                QTest::addRow("%s %s", name, keyName) << QString::fromLatin1(name) << key;
        }
    }
    void enterAndEscapePressNoButton()
    {
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        ProgramRun run;
        run.start();
        // A QSignalSpy cannot be copied, so the vector holds pointers. There is one spy for each
        // push button, because a key could press a different button from the focused one.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton* button : run.main().findChildren<QPushButton*>())
            spies.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
        QWidget* target = control(run.main(), qPrintable(focus));
        target->setFocus();
        // setFocus() has no effect on a disabled widget, for example. This check keeps a row from
        // passing without the focus it names.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, key);
        settle();
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 0);
        QVERIFY(run.dialogs().shown.empty());
    }
    // A correction box is narrower than "default value": the start of the text must show.
    void readOnlyBoxesShowTheirTextFromTheStart()
    {
        ProgramRun run;
        run.start();
        // QLineEdit::setText() leaves the cursor at the end, and a text too long for the box then
        // scrolls to show its end. Position 0 keeps the beginning in view.
        for (QLineEdit* box : {run.main().ui->Edit1, run.main().ui->Edit4}) {
            QCOMPARE(box->text(), QStringLiteral("default value"));
            QCOMPARE(box->cursorPosition(), 0);
        }
    }
};

PLICORA_TEST_MAIN(WindowTest)
#include "tst_window.moc"
