// What knot-render says and how it ends when its X server goes away: the picture
// is either in its file, and the run a success, or not, and the file as it was.
// The X connection can break in any Xlib call, the windows' clean-up at exit
// included, where Xlib would otherwise print its own lines and exit(1) after the
// file was replaced.
#pragma once

#include <string>

class OutputFile;

namespace displayloss {

// From here on a lost display ends the run by what is known of the picture then.
void watch(OutputFile& output, const std::string& target);
// The picture is in its file: a lost display no longer fails the run.
void pictureCommitted();
// The run failed, its line printed: a lost display ends it with `status` and says nothing more.
void failed(int status);

}  // namespace displayloss
