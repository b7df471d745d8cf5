#pragma once

#include "platform/core/RecordFile.h"
#include "src/core/IndirizzoRec.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The archive's file name, resolved against the current directory when it is opened.
extern const QString kArchivio;

// The archive, open for the whole run once ApriArchivio has opened it.
extern RecordFile FileIndirizzi;
// The one record buffer every archive operation reads into or writes from; zero at start.
extern TIndirizzoRec RecIndirizzo;

// Opens the archive by its bare name, or creates it empty when it cannot be opened.
void ApriArchivio();

// The record operations on FileIndirizzi and RecIndirizzo, each with the I/O check.
std::int64_t recordCount();
void readRecord(std::int64_t n);
void writeRecord(std::int64_t n);

// Reads the whole archive many records per call, with what record-by-record reading gives: the
// count is asked afresh before each block and after the last, and RecIndirizzo holds the last
// record read.
class ArchiveScan {
public:
    ArchiveScan();
    // The next records in file order; empty once the count is reached.
    std::span<const TIndirizzoRec> next();

private:
    std::vector<TIndirizzoRec> block_;
    std::int64_t position_ = 0;
};
