// knot-render when its X server dies under it: the picture is either in its
// file and the status 0, or the status is 1 and the old file as it was, and one
// knot-render line says which (never Xlib's own report after the file was
// replaced). The test kills an X server of its own, started on a free display.
#include "Files.h"
#include "Process.h"
#include "ViewerProcess.h"
#include "XServer.h"

#include "Png.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string oldContent = "old picture\n";
constexpr int side = 2048;  // large enough that encoding the picture takes a while after drawing

// When the server is killed.
struct Moment {
    const char* name;
    bool waitForWindow;  // once knot-render's hidden window exists, else as soon as it starts
};

void PrintTo(const Moment& m, std::ostream* out) { *out << m.name; }

const Moment moments[] = {{"AsItStarts", false}, {"OnceItsWindowExists", true}};

class KnotRenderDisplayLoss : public ::testing::TestWithParam<Moment> {};

TEST_P(KnotRenderDisplayLoss, ThePictureAndZeroOrTheOldFileAndOne)
{
    XServer server(false);
    ASSERT_TRUE(server.ready()) << "no X server of the test's own";
    TempDir dir{"knot-display-loss"};
    TempDir capture{"knot-display-loss-capture"};
    writeFile(dir.path() / "out.png", oldContent);

    ChildSettings settings;
    settings.workDir = dir.path();
    settings.display = server.display();
    settings.stdoutPath = capture.path() / "stdout";
    settings.stderrPath = capture.path() / "stderr";
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    Child render(buildDir() + "/knot-render", {"--size", size, "-o", "out.png"}, settings);
    if (GetParam().waitForWindow) {
        ASSERT_TRUE(waitUntil([&] {
            int status = -1;
            runCommand("xdotool search --name '^knot-render$' >/dev/null 2>&1", &status);
            return status == 0 || !render.running();
        })) << "no window";
    }
    kill(server.serverPid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !render.running(); }, 60000)) << "still running";

    const int status = render.wait();
    const std::string err = render.err();
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{"out.png"}) << "a temporary file was left";
    const std::string lost = "knot-render: lost the X display '" + server.display() + "' ";
    if (status == 0) {
        // ended before the server did, or lost it only after the commit
        if (!err.empty()) {
            EXPECT_EQ(err, lost + "after the picture was written to 'out.png'\n");
        }
        Png picture;
        ASSERT_TRUE(picture.read((dir.path() / "out.png").c_str())) << picture.getMessage();
        EXPECT_EQ(picture.getWidth(), side);
        EXPECT_EQ(picture.getHeight(), side);
        return;
    }
    EXPECT_EQ(status, 1) << err;
    EXPECT_EQ(readFile(dir.path() / "out.png"), oldContent);
    EXPECT_EQ(err.rfind("knot-render: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    if (GetParam().waitForWindow) {
        EXPECT_EQ(err, lost + "before the picture was written; 'out.png' is as it was\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, KnotRenderDisplayLoss, ::testing::ValuesIn(moments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
