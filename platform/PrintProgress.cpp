/*
 * Shows a print window whose Cancel button only sets a flag for the caller to read. begin() clears
 * the flag, so it comes before each check of cancelled(). It also runs the event loop, so other
 * handlers can run before it returns.
 */
#include "platform/PrintProgress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The window system may take a moment to hand the focus over; the print waits no longer.
constexpr int kActivationWaitMs = 500;
} // namespace

PrintProgress::PrintProgress() : QWidget(nullptr, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Printing"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Printing page 1"), this));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void PrintProgress::begin()
{
    cancelled_ = false;
    show();
    raise();
    activateWindow();
    const QDeadlineTimer deadline(kActivationWaitMs);
    while (!isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Runs even when the window was active at once, so that waiting events, a click on Cancel
    // among them, are handled before the caller goes on.
    QCoreApplication::processEvents();
}

void PrintProgress::end()
{
    hide();
}
