#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/ListBox.h"
#include "platform/UpDown.h"
#include "platform/core/Ansi.h"
#include "platform/core/Failure.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace {

const char* const kOnClick = "OnClick";
const char* const kOnKeyPress = "OnKeyPress";
const char* const kAssociate = "associate";

template <typename Handler>
const Handler& lookup(const std::map<QString, Handler>& table, const QString& name)
{
    const auto found = table.find(name);
    if (found == table.end())
        throw Failure(QStringLiteral("Invalid event handler: %1").arg(name));
    return found->second;
}

// Hands every typed character to an OnKeyPress handler before the box takes it. A handler that
// turns the key into the null character makes the box drop it.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* box, EventHandlers::KeyPress handler)
        : QObject(box), handler_(std::move(handler))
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
            Application::instance().guard([&] { handler_(box, key); });
            if (key != typed)
                accepted = false;
        }
        return accepted;
    }

    EventHandlers::KeyPress handler_;
};

void bindControl(QWidget* root, QWidget* control, const EventHandlers& handlers)
{
    // A read-only box shows its text from the start, as the class library's boxes do; Qt would
    // scroll a narrow box to the end of a text that does not fit.
    if (auto* box = qobject_cast<QLineEdit*>(control); box && box->isReadOnly())
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    const QString click = control->property(kOnClick).toString();
    if (!click.isEmpty()) {
        auto handler = lookup(handlers.notify, click);
        auto run = [control, handler] { Application::instance().guard([&] { handler(control); }); };
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QObject::connect(button, &QAbstractButton::clicked, control, run);
        else if (auto* list = qobject_cast<ListBox*>(control))
            QObject::connect(list, &ListBox::clicked, control, run);
        else
            throw Failure(QStringLiteral("%1 has no OnClick event").arg(control->objectName()));
    }
    const QString keyPress = control->property(kOnKeyPress).toString();
    if (!keyPress.isEmpty())
        control->installEventFilter(
            new KeyPressFilter(control, lookup(handlers.keyPress, keyPress)));
    if (auto* spinner = qobject_cast<UpDown*>(control)) {
        const QString buddy = control->property(kAssociate).toString();
        if (!buddy.isEmpty())
            spinner->setAssociate(root->findChild<QLineEdit*>(buddy));
    }
}

} // namespace

void bindForm(QWidget* root, const EventHandlers& handlers)
{
    for (QWidget* control : root->findChildren<QWidget*>())
        bindControl(root, control, handlers);
}

void centreOnDesktop(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->winId(); // the frame's margins are known once the window exists
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(screen->availableVirtualGeometry().center());
    window->move(frame.topLeft());
}
