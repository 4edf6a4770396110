/*
 * Reads the kernel's own estimate from /proc/meminfo, in bytes. When that file cannot be opened
 * its text is empty, and the answer then comes from sysinfo, as it does for a line that does not
 * parse.
 */
#include "AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <sys/sysinfo.h>

std::optional<std::uint64_t> memAvailable(std::string_view meminfo)
{
    constexpr std::string_view label = "MemAvailable:";
    std::size_t at = meminfo.find(label);
    // the label opens its line
    while (at != std::string_view::npos && at > 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(label, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = meminfo.substr(at + label.size());
    // With nothing but blanks left, find_first_not_of gives npos; the min then drops them all and
    // the number fails to parse.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::uint64_t kilobytes = 0;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    // The unit has to follow, and the bound keeps the product below within 64 bits: "16384 kB"
    // gives 16777216.
    if (ec != std::errc() || std::string_view(ptr, rest.data() + rest.size()).substr(0, 3) != " kB" ||
        kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024)
        return std::nullopt;
    return kilobytes * 1024;
}

std::optional<std::uint64_t> availableMemory()
{
    std::ifstream in("/proc/meminfo");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (const std::optional<std::uint64_t> available = memAvailable(text))
        return available;
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return std::nullopt;
    // sysinfo counts in units of mem_unit bytes; widening first keeps the sum and product in 64
    // bits.
    return (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}
