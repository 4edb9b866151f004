#include "gui/views/AM_ScriptIncludeGuard.h"

#include "foundation/AM_STD.h"

#include <algorithm>
#include <filesystem>
#include <string>

bool AM_ScriptIncludeGuard::enter(const char* path)
{
    const std::string name = normalise(path);
    for (const std::string& open : open_) {
        if (open == name) {
            AM_STD::printv("Script %s is being read already: it includes itself, not read again",
                           path != nullptr ? path : "");
            return false;
        }
    }
    if (open_.size() >= kMaxDepth) {
        AM_STD::printv("Script %s not read: scripts included %d deep", path != nullptr ? path : "",
                       int(kMaxDepth));
        return false;
    }
    if (open_.empty()) {
        charged_ = 0;
        filesRead_ = 0;
        overBudget_ = false;
    } else if (overBudget_) {
        // Traced where the load stopped.
        return false;
    }
    open_.push_back(name);
    return true;
}

bool AM_ScriptIncludeGuard::charge(uint64_t bytes)
{
    const uint64_t cost = std::max(bytes, kMinFileCost);
    if (overBudget_ || cost > budget_ - std::min(charged_, budget_)) {
        if (!overBudget_)
            AM_STD::printv("Script %s not read: this load has read %s bytes of scripts, and "
                           "one load reads at most %s; no more files are read",
                           innermost().c_str(), std::to_string(charged_).c_str(),
                           std::to_string(budget_).c_str());
        overBudget_ = true;
        return false;
    }
    charged_ += cost;
    ++filesRead_;
    return true;
}

void AM_ScriptIncludeGuard::leave()
{
    if (!open_.empty())
        open_.pop_back();
}

const std::string& AM_ScriptIncludeGuard::outermost() const
{
    static const std::string none;
    return open_.empty() ? none : open_.front();
}

const std::string& AM_ScriptIncludeGuard::innermost() const
{
    static const std::string none;
    return open_.empty() ? none : open_.back();
}

std::string AM_ScriptIncludeGuard::normalise(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(text).lexically_normal().generic_string();
}
