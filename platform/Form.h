#pragma once

#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

// The close action a close handler receives and may change.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The stored layout names a form's handlers in dynamic properties: "OnCreate", "OnActivate" and
// "OnClose" on the form, "OnClick" and "OnKeyPress" on its controls. Each name is found with its
// event's parameters among the form's slots and Q_INVOKABLE methods, as
// QMetaObject::connectSlotsByName finds slots: (QObject* Sender), for a key press
// (QObject* Sender, char& Key), for the close (QObject* Sender, TCloseAction& Action).
class FormBinding {
public:
    // Binds nothing: the form's own events do nothing.
    FormBinding() = default;

    // The form's own events, the form as Sender. They throw what the handler throws; the caller
    // runs them through the application's guard. An event the layout leaves empty does nothing.
    void create() const;
    void activate() const;
    void close(TCloseAction& action) const;

private:
    friend FormBinding bindForm(QWidget* form);
    explicit FormBinding(QWidget* form);

    QPointer<QWidget> form_;
    QMetaMethod onCreate_;
    QMetaMethod onActivate_;
    QMetaMethod onClose_;
};

// Binds every control's events below the form, each handler run through the application's
// guard, and ties each spinner to its box. A name the form does not offer is a start-up error:
// the default error box names the form, the event and the name, and nothing is bound.
FormBinding bindForm(QWidget* form);
