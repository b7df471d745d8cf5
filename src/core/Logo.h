#pragma once

#include "platform/core/Bitmap.h"

#include <QString>

// The saved logo's file, in the program's directory.
extern const char* const LogoFileName;

// Fits a bitmap to the given size: 24 bits per pixel, each target pixel the colour of its
// nearest source pixel, the horizontal and vertical factors independent.
void AdattaBitmap(Bitmap& bitmap, int width, int height);

// Whether a chosen file name passes the load command's test: ".BMP" anywhere in it,
// with a to z upper-cased only.
bool IsBitmapName(const QString& fileName);
