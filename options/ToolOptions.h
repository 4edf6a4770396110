// The command line of the project's tools, GNU style: `--name value`,
// `--name=value`, `-x value`, `-xvalue`, and `--` to end the options (after
// which nothing more is accepted: the tools take no operands). A tool lists
// its options in one table of rows; the parser walks the arguments in order
// and the first thing wrong ends it with one message line, so nothing is
// made or written on a bad command line. Every message of one kind has one
// wording in every tool.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tooloptions {

enum class NumberError { None, NotANumber, NotFinite, OutOfRange };

// The whole text must be the number: no blanks, no sign other than a leading '-', no trailing
// characters; a float must be finite. A rejected text leaves `value` as it was.
NumberError parseFloat(std::string_view text, float& value);
NumberError parseInt(std::string_view text, int& value);

// 'text', for messages.
std::string quoted(std::string_view text);

// Readers of one option's value. Each stores the value and returns an empty string, or
// returns what is wrong with it ("'3x' is not an integer") and leaves `value` alone;
// the parser puts the option's name in front.
std::string readInt(std::string_view text, int& value, int min = std::numeric_limits<int>::min(),
                    int max = std::numeric_limits<int>::max());
std::string readFloat(std::string_view text, float& value);
std::string readFileName(std::string_view text, std::string& value);

// "'wire' is not one of fill, line, point"
std::string notOneOf(std::string_view text, const std::vector<std::string_view>& words);

// One of a fixed set of words, each with its meaning.
template <typename T, std::size_t N>
std::string readWord(std::string_view text, const std::pair<std::string_view, T> (&words)[N], T& value)
{
    std::vector<std::string_view> names;
    for (const auto& [word, meaning] : words) {
        if (word == text) {
            value = meaning;
            return {};
        }
        names.push_back(word);
    }
    return notOneOf(text, names);
}

// Stores the option's value (empty for a flag) or returns what is wrong with it.
using Handler = std::function<std::string(std::string_view value)>;

struct Option {
    std::string_view name;    // the long name, without "--"
    char letter = 0;          // the short name, 0 for none
    bool takesValue = false;
    Handler set;              // empty for an option that ends the parse (--help, --version)
};

struct Parsed {
    std::string error;      // one line without the program's prefix; empty when the parse went through
    std::string_view stop;  // the name of the option without handler that ended the parse, if any
    bool ok() const { return error.empty(); }
};

// Walks `args` (without the program name) over `table`. A value is taken whatever it looks
// like, as getopt does, so "--yaw -30" works; a later value overrides an earlier one.
Parsed parse(std::span<const Option> table, std::span<const std::string_view> args);

// What a program's command line came to, the same for every program: run with `options`,
// answer --help or --version, or refuse with one message line (without the program's prefix).
enum class CommandAction { Run, Help, Version, Error };
template <typename Options>
struct CommandLine {
    using Action = CommandAction;
    Action action = Action::Run;
    Options options;
    std::string error;

    // A refusal, made once the parse or a check after it found the first thing wrong.
    static CommandLine failed(std::string message)
    {
        CommandLine result;
        result.action = Action::Error;
        result.error = std::move(message);
        return result;
    }
};

// The tools' own checks after the parse, in the same words everywhere.
extern const char* const noOutputFile;

}  // namespace tooloptions
