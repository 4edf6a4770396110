// Character devices made inside a test's own temporary folder, so that no test
// ever writes to the machine's real /dev.
#pragma once

#include <string>

// The kernel's null (1, 3) and full (1, 7) devices: writes vanish, or fail with ENOSPC.
constexpr unsigned kNullDeviceMinor = 3;
constexpr unsigned kFullDeviceMinor = 7;

// Makes `path` a node of memory device (1, minor) that can be opened for writing.
// Returns why not, for GTEST_SKIP, when that is impossible here: not root, or a
// folder on a file system mounted without devices.
std::string makeMemoryDevice(const std::string& path, unsigned minor);
