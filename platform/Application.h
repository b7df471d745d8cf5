#pragma once

#include "platform/Dialogs.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

// The application object: title, hint colour, the handler guard with its default error box,
// the program's forms and which of them is active, and termination.
class Application : public QObject, private DialogHost {
    Q_OBJECT
public:
    Application();
    ~Application() override;
    static Application& instance();

    void initialize();

    void setTitle(const QString& title);
    QString title() const { return title_; }

    void setHintColor(const QColor& color);
    QColor hintColor() const;

    // Runs one event handler of the system. A failure stops it and shows the default error box.
    template <typename Handler> void guard(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (const std::exception& e) {
            showException(e);
        } catch (...) {
            showException(std::runtime_error("Unknown failure"));
        }
    }
    void showException(const std::exception& e);
    static QString errorBoxText(const QString& message);

    // A form of the program. When a control of it takes the focus while another form or none
    // was active, it becomes the active form and its activation handler runs.
    void addForm(QWidget* form, std::function<void()> onActivate = {});
    void setMainForm(QWidget* form);
    QWidget* mainForm() const { return mainForm_; }
    QWidget* activeForm() const { return activeForm_; }
    // After a modal box or dialog, or when a form closes: the main window takes the focus back.
    void focusMainForm();

    void terminate();
    bool terminated() const { return terminated_; }
    int run();

signals:
    void terminating();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dialogParent() const override { return mainForm_; }
    QString dialogCaption() const override { return title_; }
    // A modal box or dialog gives the focus back to the main window.
    void modalClosed() override { focusMainForm(); }

    struct Form {
        QPointer<QWidget> widget;
        std::function<void()> onActivate;
    };
    void focusChanged(QWidget* old, QWidget* now);
    Form* formOf(QWidget* widget);

    QString title_;
    std::vector<Form> forms_;
    QPointer<QWidget> mainForm_;
    QPointer<QWidget> activeForm_;
    bool terminated_ = false;
};
