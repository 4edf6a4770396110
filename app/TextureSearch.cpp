/*
 * Looks for the texture by name, first in the working folder and then beside the program, without
 * opening it. chooseTexture stops at the first place that has it, or words the message;
 * textureCandidates goes through both places and keeps each hit.
 */
#include "TextureSearch.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool present(const std::string& path)
{
    struct stat found {};
    return lstat(path.c_str(), &found) == 0;
}

}  // namespace

TextureChoice chooseTexture(const std::string& workingFolder, const std::string& programFolder)
{
    // The system resolves the bare name against the process's working folder; the `workingFolder`
    // string is only compared and printed.
    if (present(kTextureName))
        return {kTextureName, {}};
    // When the program lies in the working folder the two places are one, and it is looked at
    // once.
    if (!programFolder.empty() && programFolder != workingFolder) {
        const std::string beside = programFolder + "/" + kTextureName;
        if (present(beside))
            return {beside, {}};
    }
    const bool twoPlaces = !programFolder.empty() && programFolder != workingFolder;
    const std::string where = twoPlaces ? "neither in the working folder " + workingFolder +
                                              " nor beside the program in " + programFolder
                                        : "not in the working folder " + workingFolder;
    return {{}, std::string("no texture: ") + kTextureName + " is " + where + "; running untextured"};
}

std::vector<std::string> textureCandidates(const std::string& workingFolder, const std::string& programFolder)
{
    std::vector<std::string> found;
    if (present(kTextureName))
        found.emplace_back(kTextureName);
    if (!programFolder.empty() && programFolder != workingFolder && present(programFolder + "/" + kTextureName))
        found.push_back(programFolder + "/" + kTextureName);
    return found;
}

std::string workingFolder()
{
    char path[PATH_MAX];
    // getcwd gives null when the path does not fit in the buffer or cannot be told.
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}
