#pragma once

#include <QString>

#include <memory>
#include <optional>

class QWidget;

// The class library's message dialogs of a kind: caption "Error" or "Confirm".
enum class MsgDlgType { Error, Confirmation };
enum class MsgDlgButtons { Ok, OkCancel };
enum class ModalResult { Ok, Cancel };

struct OpenPictureOptions {
    QString filter; // in the class library's "Description|pattern" form
    QString initialDir;
    QString defaultExt;
};

// Every box and dialog of the program goes through this seam; tests install a scripted one.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // The plain message box: text, "OK", no icon, caption the application's title.
    virtual void message(const QString& text) = 0;
    // The default error box: caption the application's title, error icon, "OK".
    virtual void errorBox(const QString& text) = 0;
    virtual ModalResult messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons) = 0;
    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<QString> openPicture(const OpenPictureOptions& options) = 0;
};

// What the real presenter needs from the program; the application object supplies it.
class DialogHost {
public:
    // The window the boxes and dialogs belong to, or none.
    virtual QWidget* dialogParent() const = 0;
    // The caption of the plain message box and of the default error box.
    virtual QString dialogCaption() const = 0;
    // Runs after every modal box or dialog has closed.
    virtual void modalClosed() = 0;

protected:
    ~DialogHost() = default;
};

// Sets the host the real presenter asks, or none.
void setDialogHost(DialogHost* host);

DialogPresenter& dialogs();
// Installs a presenter and returns the previous one.
std::unique_ptr<DialogPresenter> setDialogPresenter(std::unique_ptr<DialogPresenter> presenter);

// The presenter on Qt's QMessageBox and QFileDialog.
class QtDialogPresenter : public DialogPresenter {
public:
    void message(const QString& text) override;
    void errorBox(const QString& text) override;
    ModalResult messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons) override;
    std::optional<QString> openPicture(const OpenPictureOptions& options) override;
};

inline void ShowMessage(const QString& text)
{
    dialogs().message(text);
}
inline ModalResult MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons)
{
    return dialogs().messageDlg(text, type, buttons);
}
