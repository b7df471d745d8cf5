/*
 * Moves fixed-size records at computed offsets through one descriptor, where -1 means closed.
 * assign stores a name, then tryReset or rewrite opens it; the transfers check for an open
 * descriptor and loop until the bytes are moved. Offsets are passed with each call, so no file
 * position has to be kept between calls. RecordFileLock locks that same descriptor, so the file
 * must stay open while the lock lives.
 */
#include "platform/core/RecordFile.h"

#include "platform/core/InOut.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

int openReadWrite(const QByteArray& path, int flags)
{
    int fd;
    // A signal can interrupt open before it finishes; EINTR is no verdict on the file, so the call
    // is repeated.
    do
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

RecordFile::RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}

RecordFile::~RecordFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RecordFile::assign(const QString& name)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    name_ = name;
}

int RecordFile::tryReset()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = openReadWrite(QFile::encodeName(name_), 0);
    if (fd_ >= 0)
        return 0;
    // Saved at once, since later calls may change errno. An error without a library code is
    // returned as the errno itself, so a failure does not look like 0.
    const int err = errno;
    const int code = InOut::libraryCode(err, InOut::Stage::Opening);
    return code ? code : err;
}

void RecordFile::rewrite()
{
    if (fd_ >= 0)
        ::close(fd_);
    const QByteArray path = QFile::encodeName(name_);
    // O_EXCL makes creation fail on an existing name instead of touching its content.
    fd_ = openReadWrite(path, O_CREAT | O_EXCL);
    // The name exists but could not be opened: say why, unless it opens now.
    if (fd_ < 0 && errno == EEXIST)
        fd_ = openReadWrite(path, 0);
    if (fd_ < 0)
        InOut::raiseErrno(errno, InOut::Stage::Path);
}

void RecordFile::close()
{
    checkOpen();
    // Cleared before the close, so that after a failing close the destructor does not close the
    // same number again.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        InOut::raiseErrno(errno, InOut::Stage::Using);
}

void RecordFile::checkOpen() const
{
    if (fd_ < 0)
        InOut::raise(InOut::kNotOpen);
}

std::int64_t RecordFile::size() const
{
    checkOpen();
    struct stat status;
    if (::fstat(fd_, &status) != 0)
        InOut::raiseErrno(errno, InOut::Stage::Using);
    // Integer division drops the tail: 250 bytes in records of 100 count as 2.
    return static_cast<std::int64_t>(status.st_size) / static_cast<std::int64_t>(recordSize_);
}

void RecordFile::read(std::int64_t n, void* record) const
{
    readBlock(n, 1, record);
}

std::int64_t RecordFile::readBlock(std::int64_t first, std::int64_t count, void* records) const
{
    checkOpen();
    if (first < 0 || count < 1)
        InOut::raiseErrno(EINVAL, InOut::Stage::Using);
    const auto size = static_cast<std::int64_t>(recordSize_);
    const std::int64_t wanted = count * size;
    auto* out = static_cast<char*>(records);
    std::int64_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(fd_, out + done, wanted - done, first * size + done);
        if (got < 0 && errno == EINTR)
            continue;
        // The whole records before a failing one are read; the next call meets the failure.
        if (got < 0 && done < size)
            InOut::raiseErrno(errno, InOut::Stage::Using);
        if (got <= 0)
            break;
        done += got;
    }
    // With records of 100 bytes, 250 bytes read give 2 records, while 60 bytes raise the error.
    if (done < size)
        InOut::raise(InOut::kReadBeyondEnd);
    return done / size;
}

void RecordFile::write(std::int64_t n, const void* record) const
{
    checkOpen();
    if (n < 0)
        InOut::raiseErrno(EINVAL, InOut::Stage::Using);
    const auto size = static_cast<std::int64_t>(recordSize_);
    const auto* in = static_cast<const char*>(record);
    std::int64_t done = 0;
    while (done < size) {
        // A short write goes on from where it stopped, in the buffer and in the file alike.
        const ssize_t put = ::pwrite(fd_, in + done, size - done, n * size + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            InOut::raiseErrno(errno, InOut::Stage::Using);
        if (put == 0)
            InOut::raise(InOut::kDiskFull);
        done += put;
    }
}

RecordFileLock::RecordFileLock(const RecordFile& file) : fd_(file.descriptor())
{
    if (fd_ < 0)
        InOut::raise(InOut::kNotOpen);
    // Waits until another holder lets go; a signal during the wait only starts it again.
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR)
            InOut::raiseErrno(errno, InOut::Stage::Using);
}

RecordFileLock::~RecordFileLock()
{
    ::flock(fd_, LOCK_UN);
}
