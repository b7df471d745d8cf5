#pragma once

#include "platform/Dialogs.h"
#include "src/core/IndirizzoRec.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class TMainFM;
class TQRFM;
class QPrintPreviewDialog;

// One box or dialog the program showed.
struct ShownBox {
    enum Kind { Message, ErrorBox, Error, Confirm, OpenPicture } kind;
    QString text;
    OpenPictureOptions picture; // for OpenPicture
};

// Records every box and answers it as the test chose (OK, and Cancel for an unanswered dialog).
class ScriptedDialogs : public DialogPresenter {
public:
    std::vector<ShownBox> shown;
    std::deque<ModalResult> answers;
    std::deque<QString> pictures; // the files chosen in turn; a null string cancels

    void message(const QString& text) override;
    void errorBox(const QString& text) override;
    ModalResult messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons) override;
    std::optional<QString> openPicture(const OpenPictureOptions& options) override;

    QStringList texts() const;
    void clear() { shown.clear(); }
};

// Installs a ScriptedDialogs for its lifetime.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    ScriptedDialogs* dialogs_;
    std::unique_ptr<DialogPresenter> previous_;
};

// The program started in a fresh working directory, with a program directory of its own
// ("program/" inside it). Files may be put in place before start().
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();

    QString workDir() const { return root_.path() + QStringLiteral("/work/"); }
    QString programDir() const { return root_.path() + QStringLiteral("/program/"); }
    void writeFile(const QString& path, const QByteArray& bytes) const;
    static QByteArray readFile(const QString& path);

    // Creates both forms as the program does, shows the main window and lets it activate.
    void start();
    TMainFM& main() { return *main_; }
    TQRFM& report() { return *report_; }
    ScriptedDialogs& dialogs() { return *script_; }

private:
    QTemporaryDir root_;
    QString previousDir_;
    DialogScript script_;
    std::unique_ptr<TMainFM> main_;
    std::unique_ptr<TQRFM> report_;
};

// An Allinea1.ini with EDIT1.. holding the values, as Salva writes it.
QByteArray alignmentSettings(const QStringList& values);
// The address archive of a run.
QString archivePath(const ProgramRun& run);
// The open preview window, if any.
QPrintPreviewDialog* openPreview();
// The PDF the test spooler wrote for the job named title, waiting for it a while; empty if none
// came or no test spooler runs.
QString spooledPdf(const QString& title);

// The size of one archive record.
constexpr int kRec = static_cast<int>(sizeof(TIndirizzoRec));
// A record with that mark and number and the texts of the address fields in record order;
// missing texts leave their fields empty.
TIndirizzoRec makeRecord(const QString& numero, const QStringList& fields,
                         const QString& mark = QStringLiteral(" "));
// Eleven address texts, distinct for each i.
QStringList addressOf(int i);
// Puts the texts in the address boxes in record order; missing texts leave their boxes empty.
void typeAddress(TMainFM& form, const QStringList& fields);

// Lets queued events run, such as the activation after a window shows.
void settle();

int runTests(int argc, char** argv, QObject* tests);

#define PLICORA_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TestClass tests;                                                                           \
        return runTests(argc, argv, &tests);                                                       \
    }
