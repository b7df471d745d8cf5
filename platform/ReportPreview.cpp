/*
 * Runs Qt's print preview inside a nested event loop, so exec() blocks its caller while events are
 * still delivered. Closing the dialog or calling end() quits that loop.
 */
#include "platform/ReportPreview.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>

void ReportPreview::exec(QPrinter& printer, const PagePainter& paint)
{
    QPrintPreviewDialog dialog(&printer);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &paint](QPrinter* target) {
        // Exceptions must not travel through Qt's signal delivery, so they leave as the failed
        // signal instead.
        try {
            paint(*target);
        } catch (...) {
            emit failed(std::current_exception());
        }
    });
    emit windowCreated(&dialog);
    QEventLoop loop;
    const QScopedValueRollback running(loop_, &loop);
    connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setModal(false);
    // Without a window manager the maximised state alone leaves the window at its own size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.show();
    // quit() has no effect on a loop not yet running, so an end() or a close during the steps
    // above must be noticed here, or exec() would wait on.
    if (!ended_ && dialog.isVisible())
        loop.exec();
    dialog.hide();
}

void ReportPreview::end()
{
    ended_ = true;
    if (loop_)
        loop_->quit();
}
