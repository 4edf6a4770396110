// The one table of shape options: a row an option, with the kinds it describes and its help
// line, from which every program's --help, its misplaced-option check and the web page's
// fields are made. No parser here, so the web build takes it as it is.
#pragma once

#include "ShapeParameters.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shapeoptions {

// The bit of a kind in ShapeOptionRow::kinds.
constexpr unsigned kindBit(ShapeKind kind) { return 1u << static_cast<unsigned>(kind); }

// One shape option as every program shows and checks it: the kinds it describes and its help
// line (optionHelp), which reads the same in every program's --help (a program may add a
// sentence of its own).
struct ShapeOptionRow {
    std::string_view name;   // the long name without "--", the name it is noted under
    std::string_view usage;  // as the help writes it: "--major R"; empty: on the row before's line
    unsigned kinds;          // the kinds it describes, as kindBit's

    constexpr bool describes(ShapeKind kind) const { return (kinds & kindBit(kind)) != 0; }
    int kindCount() const;
    ShapeKind firstKind() const;
};
// The rows in the order of the help.
std::span<const ShapeOptionRow> shapeOptionTable();

// The help of the option `name`: one paragraph, its defaults the records' named constants,
// wrapped when a help text is made; empty for a name of no row.
std::string optionHelp(std::string_view name);

// A help entry as the programs' --help writes one: the usage in a column from the sixth
// character, the text from the 26th, wrapped within 84 characters; a '~' is a space that
// never breaks.
std::string helpEntry(std::string_view usage, std::string_view text);
// The rows named, in this order, each with the sentence its program adds (empty: none).
struct HelpLine {
    std::string_view name;
    std::string_view extra = {};
};
std::string shapeOptionHelp(std::initializer_list<HelpLine> lines);

}  // namespace shapeoptions
