// The record of the GUI sizes scripts open at.

#include "editor/AM_EditorOpeningSize.h"

#include "editor/AM_VST_Editor.h"
#include "gui/views/AM_ScriptExtent.h"
#include "platform/FileSystemPath.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

// Which version of a script a size is for: its length and time of last
// change (both 0 when it cannot be read).
struct Stamp {
    uintmax_t bytes = 0;
    std::filesystem::file_time_type changed{};
    bool operator==(const Stamp& other) const
    {
        return bytes == other.bytes && changed == other.changed;
    }
};

Stamp stampOf(const std::string& script)
{
    const std::filesystem::path path = platform::fileSystemPath(script);
    std::error_code failed;
    Stamp stamp;
    stamp.bytes = std::filesystem::file_size(path, failed);
    if (failed)
        return Stamp{};
    stamp.changed = std::filesystem::last_write_time(path, failed);
    return failed ? Stamp{} : stamp;
}

struct GuiSize {
    Stamp stamp;
    float width = 0.0f;
    float height = 0.0f;
};

using Key = std::pair<std::string, bool>;

struct Record {
    std::mutex mutex;
    std::map<Key, GuiSize> sizes;
};

Record& record()
{
    static Record r;
    return r;
}

void remember(const Key& key, const GuiSize& size)
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.sizes[key] = size;
}

} // namespace

void AM_rememberGuiSize(const std::string& script, bool editing, float width, float height)
{
    remember(Key(script, editing), GuiSize{stampOf(script), width, height});
}

void AM_guiSizeOf(const std::string& script, bool editing, float& width, float& height)
{
    const Key key(script, editing);
    const Stamp stamp = stampOf(script);
    {
        Record& r = record();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto known = r.sizes.find(key);
        if (known != r.sizes.end() && known->second.stamp == stamp) {
            width = known->second.width;
            height = known->second.height;
            return;
        }
    }
    if (editing) {
        width = AM_VST_Editor::kInitialWidth;
        height = AM_VST_Editor::kInitialHeight;
    } else {
        // Read outside the lock: two editors asking at once read it twice.
        AM_ScriptExtent::ofFile(script.c_str(), width, height);
    }
    remember(key, GuiSize{stamp, width, height});
}

void AM_forgetGuiSizes()
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.sizes.clear();
}
