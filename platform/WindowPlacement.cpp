/*
 * Centres a window by its outer frame, title bar and borders included, on the available area of
 * the primary screen or of the whole desktop. Without a primary screen the window stays put.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

void centreWindow(QWidget& window, CentreArea area)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.winId(); // the frame's margins are known once the window exists
    QRect frame(QPoint(), window.frameGeometry().size());
    frame.moveCenter(area == CentreArea::Desktop ? screen->availableVirtualGeometry().center()
                                                 : screen->availableGeometry().center());
    window.move(frame.topLeft());
}
