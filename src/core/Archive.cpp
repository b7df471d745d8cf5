/*
 * Holds the archive as a file of fixed-size records, with one shared record buffer and a block
 * reader for whole scans. ApriArchivio has to run before the other operations. Reading or scanning
 * overwrites RecIndirizzo, so a caller fills it after any read and just before writeRecord.
 */
#include "src/core/Archive.h"

#include <algorithm>

namespace {

// About 2.8 MB a call: few system calls, and the block stays small beside the list.
constexpr std::int64_t kScanBlock = 8192;

} // namespace

const QString kArchivio = QStringLiteral("indiriz.salvi");

RecordFile FileIndirizzi(sizeof(TIndirizzoRec));
TIndirizzoRec RecIndirizzo{};

void ApriArchivio()
{
    FileIndirizzi.assign(kArchivio);
    if (FileIndirizzi.tryReset() != 0)
        FileIndirizzi.rewrite();
}

std::int64_t recordCount()
{
    return FileIndirizzi.size();
}

void readRecord(std::int64_t n)
{
    FileIndirizzi.read(n, &RecIndirizzo);
}

void writeRecord(std::int64_t n)
{
    FileIndirizzi.write(n, &RecIndirizzo);
}

ArchiveScan::ArchiveScan() : block_(kScanBlock) {}

std::span<const TIndirizzoRec> ArchiveScan::next()
{
    const std::int64_t count = recordCount();
    if (position_ >= count)
        return {};
    // At least 1, as position_ is below count. With 10000 records, full reads take 8192, then
    // 1808.
    const std::int64_t wanted = std::min(kScanBlock, count - position_);
    const std::int64_t got = FileIndirizzi.readBlock(position_, wanted, block_.data());
    position_ += got;
    RecIndirizzo = block_[static_cast<std::size_t>(got - 1)];
    // The span points into block_, so the next call overwrites the records it shows.
    return {block_.data(), static_cast<std::size_t>(got)};
}
