#pragma once

#include <QWidget>

// The area a window is centred in: the available area of all screens together, as the class
// library places a form, or of the primary screen alone, as the system places a message box.
enum class CentreArea { Desktop, PrimaryScreen };

// Moves a window so that its frame's centre is the centre of the area.
void centreWindow(QWidget& window, CentreArea area);
