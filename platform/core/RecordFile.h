#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// A file of fixed-size records with the run-time library's I/O check: every operation but
// tryReset throws InOutError on failure. One descriptor, opened for reading and writing.
// Each write reaches the operating system before it returns; nothing is buffered here.
class RecordFile {
public:
    explicit RecordFile(std::size_t recordSize);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Binds the file variable to a name, resolved when the file is opened. Binding anew
    // releases a file still held.
    void assign(const QString& name);
    // Opens the existing file for reading and writing. Raises nothing: 0, or the result code
    // of this one attempt.
    int tryReset();
    // Creates the file empty and opens it for reading and writing; an existing file is never
    // replaced.
    void rewrite();
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // The number of whole records, asked of the file each time; a shorter tail is no record.
    std::int64_t size() const;
    // Reads record n into record (recordSize bytes).
    void read(std::int64_t n, void* record) const;
    // Reads up to count records from first on into records; returns how many whole ones came.
    // Fewer than one is "Read beyond end of file".
    std::int64_t readBlock(std::int64_t first, std::int64_t count, void* records) const;
    // Writes record n from record: over an existing one, or at the end to append.
    void write(std::int64_t n, const void* record) const;

private:
    void checkOpen() const;

    std::size_t recordSize_;
    QString name_;
    int fd_ = -1;
};

// Holds an exclusive advisory lock on an open record file for its lifetime, so that two running
// copies keep a count-then-write or a read-then-write apart.
class RecordFileLock {
public:
    explicit RecordFileLock(const RecordFile& file);
    ~RecordFileLock();
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

private:
    int fd_;
};
