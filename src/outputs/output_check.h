// Refusing an output before the show starts, so nothing is ever left half-written.
#pragma once
#include <string>

#include "outputs/output_file.h"

namespace quillex::host {

// Empty string when the file can be written; otherwise the system's reason ("Is a directory").
// Probes the folder by creating and removing a file there, so it answers truthfully even for root.
std::string CheckOutputFile(const OutputTarget& target);
// Empty string when frames can be written into the folder; otherwise one line saying why.
// Creates the folder (and its missing parents) when it does not exist yet.
std::string CheckOutputDirectory(const std::string& path);
// True when an executable named ffmpeg is on PATH.
bool FfmpegAvailable();

}  // namespace quillex::host
