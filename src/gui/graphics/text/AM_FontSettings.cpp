#include "gui/graphics/text/AM_FontSettings.h"

#include "platform/Paths.h"

#include <utility>

namespace AM_FontSettings {
namespace {

struct ResolvedFont {
    std::string path;
    bool resolved = false;
};

struct Settings {
    float size = 0;
    std::string folder;
    ResolvedFont measuring;
    ResolvedFont drawing;
    // The same face installed for the system, then common sans faces of
    // Linux and Windows.
    std::vector<std::string> standIns = {"Vera.ttf", "DejaVu Sans", "Liberation Sans", "Segoe UI",
                                         "Tahoma",   "Arial",       "Noto Sans"};
};

Settings& settings()
{
    static Settings shared;
    return shared;
}

ResolvedFont& fontFor(FontUse use)
{
    return use == FontUse::measuring ? settings().measuring : settings().drawing;
}

} // namespace

void setSize(float value)
{
    settings().size = value;
}

float size()
{
    return settings().size;
}

void setFolder(const char* path)
{
    std::string& folder = settings().folder;
    folder = path != nullptr ? path : "";
    if (!folder.empty() && folder.back() != platform::kPathSeparator)
        folder += platform::kPathSeparator;
}

const std::string& folder()
{
    return settings().folder;
}

const std::string& fontPath(FontUse use)
{
    return fontFor(use).path;
}

bool isResolved(FontUse use)
{
    return fontFor(use).resolved;
}

void resolve(FontUse use, std::string path)
{
    ResolvedFont& font = fontFor(use);
    if (font.resolved)
        return;
    font.path = std::move(path);
    font.resolved = true;
}

void setStandInFaces(std::vector<std::string> faces)
{
    settings().standIns = std::move(faces);
}

const std::vector<std::string>& standInFaces()
{
    return settings().standIns;
}

void reset()
{
    settings() = Settings{};
}

} // namespace AM_FontSettings
