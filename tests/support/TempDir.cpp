#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace testsupport {
namespace {

// The program's paths are UTF-8 on every platform (on Windows a narrow
// path would be read in the system's code page).
std::filesystem::path fromUtf8(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string toUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = toUtf8(std::filesystem::temp_directory_path() / "kk-test-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    const std::filesystem::path root = fromUtf8(path_);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root, ec);
}

std::string TempDir::file(const std::string& relative) const { return path_ + "/" + relative; }

void TempDir::writeFile(const std::string& relative, const std::string& contents) const
{
    const std::filesystem::path p = fromUtf8(file(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string TempDir::readFile(const std::string& relative) const
{
    std::ifstream in(fromUtf8(file(relative)), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempDir::makeDir(const std::string& relative) const
{
    std::filesystem::create_directories(fromUtf8(file(relative)));
}

bool TempDir::exists(const std::string& relative) const
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(fromUtf8(file(relative)), ec));
}

} // namespace testsupport
