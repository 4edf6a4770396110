// The desktop viewer's key help, one line a line, for the page's help to be compared with.
#include "KeyTable.h"

#include <cstdio>

int main()
{
    for (const std::string& line : helpLines(KeyAudience::Viewer))
        std::printf("%s\n", line.c_str());
    return 0;
}
