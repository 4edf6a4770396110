// Descriptors 0, 1 and 2 kept open, as coreutils and OpenSSH keep them.
//
// A program started with one of them closed (knot-render -o f.png 2>&-) would
// hand that number to the first thing it opens: an X socket, a temporary file.
// A later write meant for the console then lands in it (a PNG that starts with
// the GL driver's messages, a picture sent into the X connection).
#pragma once

// Opens /dev/null (read and write) on each of 0, 1 and 2 that is closed. Called
// first in main, before anything else can take those numbers.
void openStandardStreams();

// True when `fd` (0, 1 or 2) was closed when openStandardStreams ran: whoever
// names that stream as an output (-o -) is refused, since its bytes would vanish.
bool standardStreamWasClosed(int fd);
