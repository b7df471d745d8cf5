#pragma once

#include <QString>

// Whole-number conversion as the class library does it: optional leading blanks, a sign,
// decimal digits or "$"/"0x" hex, 32-bit range. Anything else throws Failure with
// "'<text>' is not a valid integer value".
int StrToInt(const QString& text);

// The text of the list's index error, "List index out of bounds (<index>)".
QString listIndexError(int index);
