/*
 * Turns a tool's arguments into calls of the handlers in its option table, and option texts into
 * values or messages. parse walks the arguments in order, finds the row for each option, works out
 * where its value lies and hands it to the row's handler. For readers and handlers an empty string
 * means success, so a reader's message can pass up unchanged until parse puts the option in front
 * of it. The number readers rest on parseWhole, which leaves the target alone on failure.
 */
#include "ToolOptions.h"

#include "StandardLibraryFallbacks.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace tooloptions {

const char* const noOutputFile = "no output file: give -o FILE, or -o - for standard output";

namespace {

// Succeeds only when the number fills the whole text. `format` carries the base for an integer and
// is empty for a float.
template <typename T, typename... Format>
NumberError parseWhole(std::string_view text, T& value, Format... format)
{
    const char* const end = text.data() + text.size();
    T parsed{};
    const auto [ptr, ec] = portable::from_chars(text.data(), end, parsed, format...);
    // An overflow counts as out of range only if the number reaches the end of the text: for an
    // int '99999999999' is OutOfRange, but '99999999999x' falls through to NotANumber.
    if (ec == std::errc::result_out_of_range && ptr == end)
        return NumberError::OutOfRange;
    if (ec != std::errc() || ptr != end)
        return NumberError::NotANumber;
    value = parsed;
    return NumberError::None;
}

// None gives an empty string, so readFloat can pass on parseFloat's result without testing it.
std::string numberProblem(std::string_view text, NumberError error, const char* notANumber)
{
    switch (error) {
    case NumberError::None: return {};
    case NumberError::NotFinite: return quoted(text) + " is not a finite number";
    case NumberError::OutOfRange: return quoted(text) + " is out of range";
    case NumberError::NotANumber: break;
    }
    return quoted(text) + notANumber;
}

// A nonzero letter selects by short name and ignores `name`, so a search by long name must pass 0.
// The first match wins, and the pointer is into the caller's table.
const Option* find(std::span<const Option> table, std::string_view name, char letter)
{
    for (const Option& option : table)
        if (letter != 0 ? option.letter == letter : option.name == name)
            return &option;
    return nullptr;
}

Parsed failed(std::string error) { return {std::move(error), {}}; }

}  // namespace

NumberError parseFloat(std::string_view text, float& value)
{
    float parsed = 0.0f;
    const NumberError error = parseWhole(text, parsed);
    if (error != NumberError::None)
        return error;
    // An infinity or NaN may parse without an error, so it is refused here, before `value` is
    // touched.
    if (!std::isfinite(parsed))
        return NumberError::NotFinite;
    value = parsed;
    return NumberError::None;
}

NumberError parseInt(std::string_view text, int& value) { return parseWhole(text, value, 10); }

std::string quoted(std::string_view text)
{
    // built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string
    std::string result;
    result.reserve(text.size() + 2);
    result += '\'';
    result += text;
    result += '\'';
    return result;
}

std::string readInt(std::string_view text, int& value, int min, int max)
{
    int parsed = 0;
    const NumberError error = parseInt(text, parsed);
    // A number too big for int and one beyond the caller's bounds read alike: with 1..10, both
    // '99999999999' and '11' are "out of range (1..10)". With the default bounds the message names
    // no range.
    const bool outside = error == NumberError::OutOfRange || (error == NumberError::None && (parsed < min || parsed > max));
    if (outside && (min != std::numeric_limits<int>::min() || max != std::numeric_limits<int>::max()))
        return quoted(text) + " is out of range (" + std::to_string(min) + ".." + std::to_string(max) + ")";
    if (error != NumberError::None)
        return numberProblem(text, error, " is not an integer");
    value = parsed;
    return {};
}

std::string readFloat(std::string_view text, float& value)
{
    return numberProblem(text, parseFloat(text, value), " is not a number");
}

std::string readFileName(std::string_view text, std::string& value)
{
    if (text.empty())
        return "the file name is empty";
    value = std::string(text);
    return {};
}

std::string notOneOf(std::string_view text, const std::vector<std::string_view>& words)
{
    std::string message = quoted(text) + " is not one of ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            message += ", ";
        message += words[i];
    }
    return message;
}

Parsed parse(std::span<const Option> table, std::span<const std::string_view> args)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone '-' is refused here, and so is whatever follows '--', a second '--' included.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
            return failed("unexpected argument " + quoted(arg));
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const Option* option = nullptr;
        std::string shown;  // the option as the user spelled it, for messages
        // Keeps an empty value apart from a missing one: '--name=' attaches an empty text, while
        // '--name' leaves this unset and takes the next argument.
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            const std::string_view body = arg.substr(2);
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            if (equals != std::string_view::npos)
                attached = body.substr(equals + 1);
            shown = "--" + std::string(name);
            option = find(table, name, 0);
        } else {
            shown = std::string(arg.substr(0, 2));
            option = find(table, {}, arg[1]);
            // The rest of the argument is the value, an '=' too: '-x=5' attaches '=5'. Short flags
            // therefore cannot be joined.
            if (arg.size() > 2)
                attached = arg.substr(2);
        }
        if (option == nullptr)
            return failed("unknown option " + quoted(shown) + " (see --help)");
        if (!option->takesValue && attached)
            return failed("option " + quoted(shown) + " takes no value");
        // Later arguments go unread, but earlier handlers have already run. `stop` views the name
        // in the table, whose text must outlive the result.
        if (!option->set)
            return {{}, option->name};

        std::string_view value;
        if (option->takesValue) {
            if (attached)
                value = *attached;
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return failed("option " + quoted(shown) + " needs a value");
        }
        // Handlers run during the walk, so values stored before a faulty option stay stored; the
        // caller must look at ok() first.
        if (std::string problem = option->set(value); !problem.empty())
            return failed(shown + ": " + problem);
    }
    return {};
}

}  // namespace tooloptions
