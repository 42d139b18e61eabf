// Standard input, output and error kept out of the way of the files a run opens.
#pragma once

namespace quillex::host {

// Puts /dev/null, opened for reading only, on each of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens lands there (a trace written to "standard output" would end up
// in it), while writing to a closed standard stream still fails with "Bad file descriptor".
void OccupyClosedStandardStreams();

// 0 when standard output can be written to, otherwise the errno a write would meet.
int StandardOutputError();

}  // namespace quillex::host
