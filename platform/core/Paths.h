#pragma once

#include <QString>

// The directory of the program file, with its trailing separator.
QString programDirectory();
// A file in the program's directory.
QString programFile(const QString& name);

// Tests run the window inside a test program; they name the directory that stands for it.
void setProgramDirectoryForTesting(const QString& directory);
