/*
 * Handles temporary folders and whole files for tests. A TempDir owns its folder from constructor
 * to destructor, and the free functions work on any path.
 */
#include "Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    dir = pattern;
}

TempDir::~TempDir()
{
    // a test may have closed the folder to see a write fail; it opens again to be removed
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The error code keeps this from throwing, which in a destructor would end the program.
    fs::remove_all(dir, ignored);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> listDirectory(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so tests could not compare unsorted names.
    std::sort(names.begin(), names.end());
    return names;
}
