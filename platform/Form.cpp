#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/ListBox.h"
#include "platform/UpDown.h"
#include "platform/core/Ansi.h"
#include "platform/core/Failure.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

namespace {

// An event of the stored layout: the property that names its handler and the handler's
// parameters, as the form's meta-object spells them.
struct Event {
    const char* property;
    const char* parameters;
};
constexpr Event kOnCreate{"OnCreate", "(QObject*)"};
constexpr Event kOnActivate{"OnActivate", "(QObject*)"};
constexpr Event kOnClose{"OnClose", "(QObject*,TCloseAction&)"};
constexpr Event kOnClick{"OnClick", "(QObject*)"};
constexpr Event kOnKeyPress{"OnKeyPress", "(QObject*,char&)"};
const char* const kAssociate = "associate";

// The form's handler that the holder's property names for the event; none when it names none.
QMetaMethod handlerFor(const QObject* form, const QObject* holder, const Event& event)
{
    const QByteArray name = holder->property(event.property).toString().toUtf8();
    if (name.isEmpty())
        return {};
    const QByteArray signature = QMetaObject::normalizedSignature(name + event.parameters);
    const QMetaObject* meta = form->metaObject();
    const int index = meta->indexOfMethod(signature.constData());
    // A signal with the name and the parameters is no handler: invoking it would emit it.
    if (index < 0 || meta->method(index).methodType() == QMetaMethod::Signal)
        throw Failure(QStringLiteral("%1 has no handler %2 for the %3 event of %4")
                          .arg(form->objectName(), QString::fromUtf8(signature),
                               QString::fromLatin1(event.property), holder->objectName()));
    return meta->method(index);
}

// Qt hands each argument over by its address: a handler that changes a reference parameter
// changes the caller's variable.
void invoke(QObject* form, const QMetaMethod& handler, QObject* sender,
            QGenericArgument argument = QGenericArgument())
{
    if (!handler.invoke(form, Qt::DirectConnection, Q_ARG(QObject*, sender), argument))
        throw Failure(QStringLiteral("%1 could not run %2")
                          .arg(form ? form->objectName() : QString(),
                               QString::fromLatin1(handler.methodSignature())));
}

// Hands every typed character to an OnKeyPress handler before the box takes it. A handler that
// turns the key into the null character makes the box drop it.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* box, QObject* form, const QMetaMethod& handler)
        : QObject(box), form_(form), handler_(handler)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab moves the focus; Delete's U+007F and the keys without text are no characters.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                key->key() == Qt::Key_Delete || key->text().isEmpty())
                return false;
            return !offer(watched, key->text());
        }
        if (event->type() == QEvent::InputMethod) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty())
                return !offer(watched, input->commitString());
        }
        return false;
    }

private:
    // True when every character passed the handler unchanged.
    bool offer(QObject* box, const QString& text)
    {
        bool accepted = true;
        const QByteArray keys = toAnsi(text);
        for (char key : keys) {
            const char typed = key;
            Application::instance().guard([&] { invoke(form_, handler_, box, Q_ARG(char&, key)); });
            if (key != typed)
                accepted = false;
        }
        return accepted;
    }

    QObject* form_;
    QMetaMethod handler_;
};

// A control's events with the handlers they name, found before anything is bound.
struct ControlEvents {
    QWidget* control;
    QMetaMethod onClick;
    QMetaMethod onKeyPress;
};

ControlEvents controlEvents(const QWidget* form, QWidget* control)
{
    ControlEvents events{control, handlerFor(form, control, kOnClick),
                         handlerFor(form, control, kOnKeyPress)};
    if (events.onClick.isValid() && !qobject_cast<QAbstractButton*>(control) &&
        !qobject_cast<ListBox*>(control))
        throw Failure(QStringLiteral("%1 has no OnClick event").arg(control->objectName()));
    return events;
}

void bindControl(QWidget* form, const ControlEvents& events)
{
    QWidget* control = events.control;
    // A read-only box shows its text from the start, as the class library's boxes do; Qt would
    // scroll a narrow box to the end of a text that does not fit.
    if (auto* box = qobject_cast<QLineEdit*>(control); box && box->isReadOnly())
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    if (events.onClick.isValid()) {
        auto run = [form, control, handler = events.onClick] {
            Application::instance().guard([&] { invoke(form, handler, control); });
        };
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QObject::connect(button, &QAbstractButton::clicked, control, run);
        else
            QObject::connect(qobject_cast<ListBox*>(control), &ListBox::lineClicked, control, run);
    }
    if (events.onKeyPress.isValid())
        control->installEventFilter(new KeyPressFilter(control, form, events.onKeyPress));
    if (auto* spinner = qobject_cast<UpDown*>(control)) {
        const QString buddy = control->property(kAssociate).toString();
        if (!buddy.isEmpty())
            spinner->setAssociate(form->findChild<QLineEdit*>(buddy));
    }
}

} // namespace

FormBinding::FormBinding(QWidget* form)
    : form_(form), onCreate_(handlerFor(form, form, kOnCreate)),
      onActivate_(handlerFor(form, form, kOnActivate)), onClose_(handlerFor(form, form, kOnClose))
{
    std::vector<ControlEvents> controls;
    for (QWidget* control : form->findChildren<QWidget*>())
        controls.push_back(controlEvents(form, control));
    for (const ControlEvents& events : controls)
        bindControl(form, events);
}

void FormBinding::create() const
{
    if (onCreate_.isValid())
        invoke(form_, onCreate_, form_);
}

void FormBinding::activate() const
{
    if (onActivate_.isValid())
        invoke(form_, onActivate_, form_);
}

void FormBinding::close(TCloseAction& action) const
{
    if (onClose_.isValid())
        invoke(form_, onClose_, form_, Q_ARG(TCloseAction&, action));
}

FormBinding bindForm(QWidget* form)
{
    FormBinding binding;
    Application::instance().guard([&] { binding = FormBinding(form); });
    return binding;
}
