#pragma once
// The record a user's copy of the data folder keeps of the factory files it
// was given ("factory-files.txt" at the top of the copy): for each file, its
// path inside the folder ('/' between names), the size and modification
// time the installed file had when it was last compared, and the digest of
// the factory contents. Sizes and times tell cheaply whether the installed
// folder changed; digests tell whether the user changed a factory file.
//
// A text file, one file a line: "<digest> <size> <time> <path>", the digest
// in 16 hexadecimal digits, the time in ms since 1970; a first line names
// the format. Not on the audio thread; any other thread.

#include "platform/FileErrors.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr char kAM_FactoryRecordName[] = "factory-files.txt";

struct AM_FactoryFile {
    uint64_t digest = 0;
    uint64_t size = 0;
    int64_t modifiedMs = 0;
};

// Factory files by their path inside the folder.
using AM_FactoryRecord = std::map<std::string, AM_FactoryFile>;

enum class AM_FactoryRecordState {
    missing,    // no record: a copy made before copies kept one, or one cut short
    read,       // the entries it holds (lines that cannot be read are left out)
    unreadable, // a record that cannot be read or is of another format: no entries
};

// Reads the record at the top of the copy.
AM_FactoryRecordState AM_readFactoryRecord(const std::string& copy, AM_FactoryRecord& record);
// Replaces the record at the top of the copy (written whole, then renamed
// over the old one); 0 or the error.
platform::FileError AM_writeFactoryRecord(const std::string& copy, const AM_FactoryRecord& record);

// The whole contents of a file of at most most bytes, read as every small
// file is (AM_readWholeFile); a larger one answers 223. On failure bytes is
// empty.
platform::FileError AM_readFileBytes(const std::string& path, uint64_t most,
                                     std::vector<char>& bytes);

// The digest the record keeps of a file's contents (64-bit FNV-1a). Pure.
uint64_t AM_factoryDigest(const void* data, size_t size);
