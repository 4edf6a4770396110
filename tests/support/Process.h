// Programs run as a user runs them: without a shell, in a folder of the test's
// own, their output going to files so that nothing blocks on a full pipe.
#pragma once

#include "Files.h"

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildSettings {
    std::filesystem::path workDir = ".";
    std::filesystem::path stdoutPath, stderrPath;  // run() captures an empty one itself
    std::string argv0;                             // empty: the program as named
    std::optional<mode_t> umask;                   // unset: the tests' own
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;  // so that a large allocation fails as memory running out
    bool ignoreFileSizeSignal = false;  // so that write() fails with EFBIG instead of the signal ending it
    bool asNobody = false;              // when run by root, who ignores permissions: as user nobody
    std::optional<std::string> display;  // DISPLAY: inherited when unset, removed when empty
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program alone
    std::vector<int> closedDescriptors;  // closed when it starts, as a shell's >&- leaves them
};

// A started program; it never leaves a core file, whatever the signal.
class Child {
public:
    // `program` is looked up in PATH when it has no slash.
    Child(const std::string& program, const std::vector<std::string>& args, const ChildSettings& settings);
    ~Child();  // kills it if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running();
    // The exit status, or 128 + n for signal n, as a shell shows it; -1 when it never started.
    int wait();
    std::string out() const { return readFile(outPath); }
    std::string err() const { return readFile(errPath); }

private:
    pid_t pid = -1;
    std::optional<int> status;
    std::filesystem::path outPath, errPath;
    std::unique_ptr<TempDir> copyDir;
};

struct RunResult {
    int status = -1;  // as Child::wait gives it
    std::string out;  // empty when the settings named a file for it
    std::string err;
};

// Runs to the end; what the program wrote to files the settings leave unnamed is read back.
RunResult run(const std::string& program, const std::vector<std::string>& args, ChildSettings settings = {});

// run(), for a tool of the machine that the tests need: a missing one fails the test by name.
RunResult runTool(const std::string& tool, const std::string& package, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir);
