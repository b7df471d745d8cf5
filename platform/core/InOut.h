#pragma once

#include <QString>

// The run-time library's I/O errors: its result codes, their texts, and the mapping of a failed
// system call's errno onto them.
namespace InOut {

constexpr int kFileNotFound = 2;
constexpr int kInvalidFilename = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kReadBeyondEnd = 100;
constexpr int kDiskFull = 101;
constexpr int kNotOpen = 103;

// Looking up a file (a missing name is "File not found"), a path (a missing directory is
// "Invalid filename"), or using an open file.
enum class Stage { Opening, Path, Using };

// The library's code for a system error, or 0 when it has none of its own.
int libraryCode(int err, Stage stage);

[[noreturn]] void raise(int code);
// An errno that equals one of the library's codes keeps the generic "I/O error n" text.
[[noreturn]] void raiseErrno(int err, Stage stage);

// Makes the directory current, as the library's ChDir with the I/O check.
void setCurrentDirectory(const QString& directory);

} // namespace InOut
