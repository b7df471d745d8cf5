/*
 * Turns errno values into the library's result codes and throws them as InOutError. raiseErrno
 * asks libraryCode for a code and raise pairs that code with its text; an errno without a code is
 * thrown under its own number.
 */
#include "platform/core/InOut.h"

#include "platform/core/Failure.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace InOut {

namespace {

QString messageOf(int code)
{
    switch (code) {
    case kFileNotFound:
        return QStringLiteral("File not found");
    case kInvalidFilename:
        return QStringLiteral("Invalid filename");
    case kTooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case kAccessDenied:
        return QStringLiteral("File access denied");
    case kReadBeyondEnd:
        return QStringLiteral("Read beyond end of file");
    case kDiskFull:
        return QStringLiteral("Disk full");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

} // namespace

int libraryCode(int err, Stage stage)
{
    switch (err) {
    // A missing name gives 2 while opening a file but 3 in the other stages.
    case ENOENT:
        return stage == Stage::Opening ? kFileNotFound : kInvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kInvalidFilename;
    // On an open file there is no name to blame, so 0 sends EINVAL to the generic text.
    case EINVAL:
        return stage == Stage::Using ? 0 : kInvalidFilename;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDiskFull;
    default:
        return 0;
    }
}

void raise(int code)
{
    throw InOutError(code, messageOf(code));
}

void raiseErrno(int err, Stage stage)
{
    if (const int code = libraryCode(err, stage))
        raise(code);
    // Going through messageOf would mislabel the number: on Linux errno 5 is EIO, yet code 5 reads
    // "File access denied".
    throw InOutError(err, QStringLiteral("I/O error %1").arg(err));
}

void setCurrentDirectory(const QString& directory)
{
    if (::chdir(QFile::encodeName(directory).constData()) != 0)
        raiseErrno(errno, Stage::Path);
}

} // namespace InOut
