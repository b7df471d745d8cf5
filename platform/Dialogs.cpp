/*
 * Sends the program's boxes and file dialogs through one replaceable presenter and supplies the Qt
 * one that is used by default. Callers reach it through dialogs(); the Qt presenter builds a
 * QMessageBox or QFileDialog, and both end in runModal(), which centres the window, waits for it
 * and tells the host that it has closed. Presenter and host are shared by the whole program.
 * Without a host the boxes have no parent.
 */
#include "platform/Dialogs.h"

#include "platform/WindowPlacement.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

DialogHost* host = nullptr;

std::unique_ptr<DialogPresenter>& presenter()
{
    // Built on first use, so it is ready however early a caller asks. The reference lets
    // setDialogPresenter() swap the owner itself.
    static std::unique_ptr<DialogPresenter> current = std::make_unique<QtDialogPresenter>();
    return current;
}

// The system's texts break lines with a lone carriage return.
QString displayText(QString text)
{
    // The pairs go first; replacing lone returns first would turn one "\r\n" into two line breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QWidget* parentWindow()
{
    return host ? host->dialogParent() : nullptr;
}

QString hostCaption()
{
    return host ? host->dialogCaption() : QString();
}

int runModal(QDialog& box)
{
    box.adjustSize();
    centreWindow(box, CentreArea::PrimaryScreen);
    const int result = box.exec();
    // Checked after exec(), since the host may have been replaced or removed while the box was
    // open.
    if (host)
        host->modalClosed();
    return result;
}

ModalResult showBox(const QString& caption, QMessageBox::Icon icon, const QString& text,
                    MsgDlgButtons buttons)
{
    QMessageBox box(icon, caption, displayText(text), QMessageBox::NoButton, parentWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText); // a failure's text may quote a file's content or name
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == MsgDlgButtons::OkCancel)
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // With OK alone, Escape counts as OK and the result is Ok; with both buttons it counts as
    // Cancel.
    box.setEscapeButton(cancel ? cancel : ok);
    runModal(box);
    return box.clickedButton() == ok ? ModalResult::Ok : ModalResult::Cancel;
}

// "Bitmaps (*.bmp)|*.bmp" -> "Bitmaps (*.bmp)": Qt shows the description and reads its pattern.
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Takes description and pattern in pairs and drops an odd last part. "Bitmaps
    // (*.bmp)|*.bmp;*.dib" becomes "Bitmaps (*.bmp *.dib)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(parts[i].section(u'(', 0, 0).trimmed(),
                                                 QString(parts[i + 1]).replace(u';', u' '));
    return entries.join(QStringLiteral(";;"));
}

} // namespace

void setDialogHost(DialogHost* next)
{
    host = next;
}

DialogPresenter& dialogs()
{
    return *presenter();
}

std::unique_ptr<DialogPresenter> setDialogPresenter(std::unique_ptr<DialogPresenter> next)
{
    // next must not be null, because dialogs() dereferences it. A caller that drops the result
    // destroys the previous presenter.
    return std::exchange(presenter(), std::move(next));
}

void QtDialogPresenter::message(const QString& text)
{
    showBox(hostCaption(), QMessageBox::NoIcon, text, MsgDlgButtons::Ok);
}

void QtDialogPresenter::errorBox(const QString& text)
{
    showBox(hostCaption(), QMessageBox::Critical, text, MsgDlgButtons::Ok);
}

ModalResult QtDialogPresenter::messageDlg(const QString& text, MsgDlgType type,
                                          MsgDlgButtons buttons)
{
    if (type == MsgDlgType::Error)
        return showBox(QStringLiteral("Error"), QMessageBox::Critical, text, buttons);
    return showBox(QStringLiteral("Confirm"), QMessageBox::Question, text, buttons);
}

std::optional<QString> QtDialogPresenter::openPicture(const OpenPictureOptions& options)
{
    QFileDialog dialog(parentWindow(), QString(), options.initialDir, qtFilter(options.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name need not exist
    dialog.setDefaultSuffix(options.defaultExt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
