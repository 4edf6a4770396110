// Temporary folders and whole-file reads and writes, for tests that meet the
// file system: every test works in a folder of its own, never in a shared one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, named `prefix` and a
// random suffix, removed with all it holds when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    // The path of `name` inside the folder.
    std::string at(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

// The whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file with `bytes`; a failure fails the calling test.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The names in `dir`, sorted.
std::vector<std::string> listDirectory(const std::filesystem::path& dir);
