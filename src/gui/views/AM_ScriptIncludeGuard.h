#pragma once
// The files a GUI-script load is reading, outermost first: a script that
// INCLUDEs a file (or loads a THEME) reads it while it is still open itself,
// each time its line is read. A file that is already open further up (a
// script that includes itself, or a cycle of scripts) and a chain deeper
// than kMaxDepth are refused, with a line on the trace, so a load always
// ends. One load reads at most its budget of bytes, every file it reads
// counted each time it is read (a file at least kMinFileCost, for what
// opening it costs): scripts that include each other many times over stop
// there, with a line on the trace, instead of taking time that grows with
// each level of nesting.
//
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

class AM_ScriptIncludeGuard {
public:
    // Most files open at once (the outermost one counted).
    static constexpr size_t kMaxDepth = 8;
    // Bytes one load reads at most: four of the largest script file.
    static constexpr uint64_t kLoadBudgetBytes = uint64_t(64) << 20;
    // What a file costs at least, however short.
    static constexpr uint64_t kMinFileCost = 4096;

    // Opens path for reading: false (traced) when it is open already or the
    // chain is full, and false once the load is over its budget. Opening an
    // outermost file starts a new load.
    bool enter(const char* path);
    // Counts a file read by this load (the innermost one, missing and empty
    // files too): false, and the file is not to be used, when the load's
    // budget cannot take it; the first such file of a load is traced.
    bool charge(uint64_t bytes);
    // Closes the innermost file.
    void leave();

    // Files open now (0 when no load is running).
    size_t depth() const { return open_.size(); }
    // The outermost and the innermost file ("" when no load is running).
    const std::string& outermost() const;
    const std::string& innermost() const;

    // The form paths are compared in: '\' read as '/', "." and ".." and
    // repeated separators resolved by their text.
    static std::string normalise(const char* path);

    // Files charged since the outermost file was opened (it counted), and
    // the bytes they cost.
    size_t filesRead() const { return filesRead_; }
    uint64_t bytesCharged() const { return charged_; }
    // The bytes one load may read (kLoadBudgetBytes unless set; tests set a
    // small one).
    void setLoadBudget(uint64_t bytes) { budget_ = bytes; }

private:
    std::vector<std::string> open_;
    uint64_t budget_ = kLoadBudgetBytes;
    uint64_t charged_ = 0;
    size_t filesRead_ = 0;
    bool overBudget_ = false;
};
