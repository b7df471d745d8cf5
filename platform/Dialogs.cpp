#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

std::unique_ptr<DialogPresenter>& presenter()
{
    static std::unique_ptr<DialogPresenter> current = std::make_unique<QtDialogPresenter>();
    return current;
}

// The system's texts break lines with a lone carriage return.
QString displayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

void centreOnScreen(QWidget& box)
{
    box.adjustSize();
    box.winId(); // the frame's margins are known once the window exists
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

int runModal(QDialog& box)
{
    centreOnScreen(box);
    const int result = box.exec();
    Application::instance().focusMainForm();
    return result;
}

ModalResult showBox(const QString& caption, QMessageBox::Icon icon, const QString& text,
                    MsgDlgButtons buttons)
{
    QMessageBox box(icon, caption, displayText(text), QMessageBox::NoButton,
                    Application::instance().mainForm());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText); // a failure's text may quote a file's content or name
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == MsgDlgButtons::OkCancel)
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
    runModal(box);
    return box.clickedButton() == ok ? ModalResult::Ok : ModalResult::Cancel;
}

// "Bitmaps (*.bmp)|*.bmp" -> "Bitmaps (*.bmp)": Qt shows the description and reads its pattern.
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(parts[i].section(u'(', 0, 0).trimmed(),
                                                 QString(parts[i + 1]).replace(u';', u' '));
    return entries.join(QStringLiteral(";;"));
}

} // namespace

DialogPresenter& dialogs()
{
    return *presenter();
}

std::unique_ptr<DialogPresenter> setDialogPresenter(std::unique_ptr<DialogPresenter> next)
{
    return std::exchange(presenter(), std::move(next));
}

void QtDialogPresenter::message(const QString& text)
{
    showBox(Application::instance().title(), QMessageBox::NoIcon, text, MsgDlgButtons::Ok);
}

void QtDialogPresenter::errorBox(const QString& text)
{
    showBox(Application::instance().title(), QMessageBox::Critical, text, MsgDlgButtons::Ok);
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
    QFileDialog dialog(Application::instance().mainForm(), QString(), options.initialDir,
                       qtFilter(options.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name need not exist
    dialog.setDefaultSuffix(options.defaultExt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
