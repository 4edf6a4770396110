// The shape options read the same in every program's --help: each entry starts with its row's
// one text, whatever sentence the program adds after it.
#include "../../tools/knot-export/Options.h"
#include "../../tools/knot-render/Options.h"
#include "ShapeOptions.h"
#include "ViewerOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The entry of `usage` in `help`, its lines joined with single spaces; empty when it is not there.
std::string entryText(const std::string& help, std::string_view usage)
{
    std::istringstream lines(help);
    std::string line, text;
    bool inside = false;
    while (std::getline(lines, line)) {
        const bool starts = line.starts_with("      --") || line.starts_with("  -");
        if (inside && starts)
            break;
        if (!inside && line.starts_with("      " + std::string(usage) + " ")) {
            inside = true;
            line = line.substr(6 + usage.size());
        }
        if (!inside)
            continue;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::string plain(std::string text)
{
    for (char& c : text)
        c = c == '~' ? ' ' : c;
    return text;
}

TEST(ShapeOptionHelp, EverySharedOptionReadsTheSameInEveryProgram)
{
    struct Program {
        const char* name;
        std::string help;
    };
    const Program programs[] = {{"knot-export", knotexport::helpText()},
                                {"knot-render", helpText()},
                                {"knot-viewer", viewerHelpText()}};
    for (const shapeoptions::ShapeOptionRow& row : shapeoptions::shapeOptionTable()) {
        if (row.usage.empty())
            continue;
        int shownIn = 0;
        for (const Program& program : programs) {
            const std::string text = entryText(program.help, row.usage);
            if (text.empty())
                continue;
            ++shownIn;
            const std::string shared = plain(shapeoptions::optionHelp(row.name));
            EXPECT_FALSE(shared.empty()) << row.name;
            EXPECT_EQ(text.substr(0, shared.size()), shared) << program.name << ": " << row.usage;
        }
        // the viewer keeps Z up, so --up is the tools' alone
        EXPECT_GE(shownIn, row.name == "up" ? 2 : 3) << row.usage;
    }
}

TEST(ShapeOptionHelp, AnEntryWrapsAtWordsAndKeepsTildesTogether)
{
    EXPECT_EQ(shapeoptions::helpEntry("--x N", "short"), "      --x N              short\n");
    const std::string long_ = shapeoptions::helpEntry("--y", std::string(53, 'a') + " bb cc~dd ee");
    // 25 + 53 + " bb" is 81 characters: "cc dd" would pass 84 and goes to the next line whole
    EXPECT_EQ(long_, "      --y                " + std::string(53, 'a') + " bb\n                         cc dd ee\n");
    EXPECT_EQ(shapeoptions::helpEntry("--a-very-long-usage VALUE", "text"),
              "      --a-very-long-usage VALUE\n                         text\n");
}

}  // namespace
