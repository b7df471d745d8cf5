#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

// The handlers a form offers by name. The stored layout binds its controls' events to them
// through the dynamic properties "OnClick" and "OnKeyPress".
struct EventHandlers {
    using Notify = std::function<void(QObject* sender)>;
    using KeyPress = std::function<void(QObject* sender, char& key)>;
    std::map<QString, Notify> notify;
    std::map<QString, KeyPress> keyPress;
};

// Binds every event named in the layout below root, each handler run through the application's
// guard, and ties each spinner to its box. A name the form does not offer throws Failure.
void bindForm(QWidget* root, const EventHandlers& handlers);

// Places a window in the middle of the desktop's available area (all screens together).
void centreOnDesktop(QWidget* window);
