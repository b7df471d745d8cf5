#include "platform/Application.h"

#include "platform/core/Failure.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QTimer>
#include <QToolTip>

namespace {
Application* theApplication = nullptr;
}

Application::Application()
{
    Q_ASSERT(!theApplication);
    theApplication = this;
    setDialogHost(this);
}

Application::~Application()
{
    setDialogHost(nullptr);
    theApplication = nullptr;
}

Application& Application::instance()
{
    Q_ASSERT(theApplication);
    return *theApplication;
}

void Application::initialize()
{
    // The layout's sizes are the class library's font's text widths. Carlito at the same point
    // size has that font's 13-pixel text height and fits every caption at 96 pixels per inch;
    // the metric twins of Arial run up to 6 pixels wider than the narrowest labels.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    connect(qApp, &QApplication::focusChanged, this, &Application::focusChanged);
}

void Application::setTitle(const QString& title)
{
    title_ = title;
    // The window system's class name is what task bars show for the program. Qt's display name
    // would be appended to every window's caption instead ("PLICORA — Plicora").
    QApplication::setApplicationName(title);
}

void Application::setHintColor(const QColor& color)
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, color);
    palette.setColor(QPalette::Window, color);
    QToolTip::setPalette(palette);
}

QColor Application::hintColor() const
{
    return QToolTip::palette().color(QPalette::ToolTipBase);
}

QString Application::errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void Application::showException(const std::exception& e)
{
    const auto* failure = dynamic_cast<const Failure*>(&e);
    const QString message = failure ? failure->message() : QString::fromLocal8Bit(e.what());
    dialogs().errorBox(errorBoxText(message));
}

void Application::addForm(QWidget* form, std::function<void()> onActivate)
{
    forms_.push_back({form, std::move(onActivate)});
    form->installEventFilter(this);
    connect(form, &QObject::destroyed, this, [this, form](QObject*) {
        std::erase_if(forms_, [form](const Form& f) { return !f.widget || f.widget == form; });
    });
}

void Application::setMainForm(QWidget* form)
{
    mainForm_ = form;
}

Application::Form* Application::formOf(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    for (Form& form : forms_)
        if (form.widget && form.widget == window)
            return &form;
    return nullptr;
}

void Application::focusChanged(QWidget*, QWidget* now)
{
    Form* form = formOf(now);
    // A form closed before the window system got round to activating it stays closed.
    if (form && !form->widget->isVisible())
        return;
    if (!form || form->widget == activeForm_)
        return; // a modal box, a dialog, or the form that already holds the focus
    activeForm_ = form->widget;
    if (form->onActivate)
        guard(form->onActivate);
}

void Application::focusMainForm()
{
    if (!mainForm_ || !mainForm_->isVisible() || terminated_)
        return;
    mainForm_->activateWindow();
    QWidget* target = mainForm_->focusWidget();
    if (!target)
        target = mainForm_->nextInFocusChain();
    if (!target)
        return;
    if (QApplication::focusWidget() != target)
        target->setFocus(Qt::ActiveWindowFocusReason);
    else
        focusChanged(nullptr, target); // the focus never left: the form that closed never had it
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // A program form that goes away hands the focus back to the main window.
    if (event->type() == QEvent::Hide && watched != mainForm_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Every print and every preview ends in the main window's activation, also when the
        // window system had not yet activated the form that closes.
        if (widget && widget->isWindow() && formOf(widget)) {
            activeForm_ = nullptr;
            QTimer::singleShot(0, this, &Application::focusMainForm);
        }
    }
    return QObject::eventFilter(watched, event);
}

void Application::terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    emit terminating();
    // Ends every running loop; quit() would first close the windows, running the close handler
    // and giving up when it fails.
    QCoreApplication::exit(0);
}

int Application::run()
{
    if (mainForm_) {
        mainForm_->show();
        mainForm_->activateWindow();
        mainForm_->raise();
    }
    if (terminated_)
        return 0;
    QApplication::exec();
    return 0;
}
