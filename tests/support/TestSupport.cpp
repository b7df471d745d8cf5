/*
 * Lets tests drive the whole program without a user. A DialogScript swaps the dialog presenter for
 * one that records and answers, and ProgramRun holds one while it points the working and program
 * directories into a temporary tree. Files go in after its constructor and before start(), which
 * builds and shows the forms. The free functions build records and settings, find previews and
 * printed files, and let queued events run.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/core/Paths.h"
#include "src/AddressFields.h"
#include "src/MainU.h"
#include "src/Program.h"
#include "src/QREPU.h"
#include "src/core/Archive.h"
#include "ui_MainU.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewDialog>

void ScriptedDialogs::message(const QString& text)
{
    shown.push_back({ShownBox::Message, text, {}});
}

void ScriptedDialogs::errorBox(const QString& text)
{
    shown.push_back({ShownBox::ErrorBox, text, {}});
}

ModalResult ScriptedDialogs::messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons)
{
    shown.push_back({type == MsgDlgType::Error ? ShownBox::Error : ShownBox::Confirm, text, {}});
    // A box with OK alone takes nothing from answers, so tests queue answers just for boxes that
    // offer a choice.
    if (buttons == MsgDlgButtons::Ok)
        return ModalResult::Ok;
    if (answers.empty())
        return ModalResult::Cancel;
    const ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::openPicture(const OpenPictureOptions& options)
{
    shown.push_back({ShownBox::OpenPicture, QString(), options});
    if (pictures.empty())
        return std::nullopt;
    const QString chosen = pictures.front();
    pictures.pop_front();
    // Null means cancelled, while an empty string that is not null would count as a chosen name.
    if (chosen.isNull())
        return std::nullopt;
    return std::make_optional(chosen);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const ShownBox& box : shown)
        out << box.text;
    return out;
}

DialogScript::DialogScript() : dialogs_(new ScriptedDialogs)
{
    // The unique_ptr hands ownership over; dialogs_ merely observes the presenter until the
    // destructor puts the previous one back.
    previous_ = setDialogPresenter(std::unique_ptr<DialogPresenter>(dialogs_));
}

DialogScript::~DialogScript()
{
    setDialogPresenter(std::move(previous_));
}

ProgramRun::ProgramRun() : previousDir_(QDir::currentPath())
{
    QDir(root_.path()).mkpath(QStringLiteral("work"));
    QDir(root_.path()).mkpath(QStringLiteral("program"));
    QDir::setCurrent(workDir());
    setProgramDirectoryForTesting(programDir());
}

ProgramRun::~ProgramRun()
{
    // The forms go while their directories and the scripted presenter are still in place. Members
    // are destroyed after this body, so the process has left the temporary tree before root_
    // removes it.
    report_.reset();
    main_.reset();
    QDir::setCurrent(previousDir_);
    setProgramDirectoryForTesting(QString());
}

void ProgramRun::writeFile(const QString& path, const QByteArray& bytes) const
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray ProgramRun::readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ProgramRun::start()
{
    main_ = std::make_unique<TMainFM>();
    // The report form exists before the main window is shown, so it is there when the first
    // activation runs.
    report_ = std::make_unique<TQRFM>();
    main_->show();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    settle();
}

QByteArray alignmentSettings(const QStringList& values)
{
    // The values "3" and "-2" give the section line, then EDIT1=3 and EDIT2=-2, each line ending
    // in CR LF.
    QByteArray ini = "[ALLINEA]\r\n";
    for (int i = 0; i < values.size(); ++i)
        ini += "EDIT" + QByteArray::number(i + 1) + "=" + values[i].toUtf8() + "\r\n";
    return ini;
}

QString archivePath(const ProgramRun& run)
{
    return run.workDir() + kArchivio;
}

QPrintPreviewDialog* openPreview()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(widget);
            dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QString spooledPdf(const QString& title)
{
    // scripts/spooler's queue renames each job into this directory once it is whole
    const QString printedDir = qEnvironmentVariable("PLICORA_PRINTED_DIR");
    if (printedDir.isEmpty())
        return {};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const QFileInfoList jobs =
            QDir(printedDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QFileInfo& job : jobs)
            if (job.fileName().contains(title))
                return job.filePath();
        // Waiting this way keeps the program's events running between looks at the directory.
        QTest::qWait(100);
    }
    return {};
}

TIndirizzoRec makeRecord(const QString& numero, const QStringList& fields, const QString& mark)
{
    // The braces zero the whole record. assign() leaves the bytes past a text alone, so without
    // them equal records could differ in memory.
    TIndirizzoRec rec{};
    rec.Segno.assign(mark);
    rec.Numero.assign(numero);
    auto text = fields.begin();
    for (const AddressField& field : addressFields())
        field.record.assign(rec, text != fields.end() ? *text++ : QString());
    return rec;
}

QStringList addressOf(int i)
{
    // The fourth and tenth texts fit their five-character fields for i from 0 to 9; 12 gives
    // "001012", which a record cuts to "00101".
    const QString n = QString::number(i);
    return {"Nome " + n, "Presso " + n, "Via " + n,   "0010" + n, "Citta " + n, "Prov " + n,
            "Mitt " + n, "Mitt2 " + n,  "Corso " + n, "2012" + n, "Luogo " + n};
}

void typeAddress(TMainFM& form, const QStringList& fields)
{
    qsizetype i = 0;
    for (const AddressField& field : addressFields())
        ((*form.ui).*field.box)->setText(fields.value(i++));
}

void settle()
{
    // Handling one event can queue another, so a single round could leave the follow-up waiting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

int runTests(int argc, char** argv, QObject* tests)
{
    // The tests run inside the callback, while the Application it receives exists, and qExec's
    // result is what the callback returns.
    return StartProgram(argc, argv, [&](Application&) { return QTest::qExec(tests, argc, argv); });
}
