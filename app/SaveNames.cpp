/*
 * Finds the lowest free save number by looking at the folder and lets the caller's function write
 * under it. Looking and writing are separate steps, so a name can be lost in between; the function
 * then answers NameTaken and the search starts again from 1.
 */
#include "SaveNames.h"

#include <cstdio>

#include <sys/stat.h>

namespace {

bool taken(const std::string& path)
{
    // lstat examines the name itself; stat would follow a dangling link and report nothing there.
    struct stat found {};
    return lstat(path.c_str(), &found) == 0;
}

}  // namespace

std::string saveStem(int number)
{
    char stem[16];
    std::snprintf(stem, sizeof stem, "knot-%04d", number);
    return stem;
}

std::string nextFreeStem(const std::string& folder, std::initializer_list<std::string_view> extensions)
{
    // An empty folder leaves the bare name, relative to the working folder; "." gives
    // "./knot-0001.png".
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (int number = 1; number <= kMaxSaveNumber; ++number) {
        const std::string stem = saveStem(number);
        bool free = true;
        for (const std::string_view extension : extensions)
            free = free && !taken(prefix + stem + std::string(extension));
        if (free)
            return stem;
    }
    return {};
}

std::string saveUnderNextFreeStem(const std::string& folder, std::initializer_list<std::string_view> extensions,
                                  const std::function<SaveTry(const std::string& stem)>& save)
{
    for (int tries = 0; tries < kMaxSaveNumber; ++tries) {
        const std::string stem = nextFreeStem(folder, extensions);
        if (stem.empty())
            return {};
        switch (save(stem)) {
        case SaveTry::Saved: return stem;
        case SaveTry::Failed: return {};
        case SaveTry::NameTaken: break;
        }
    }
    return {};
}
