// Where the run's log file goes, and whether it may be written there: the file logger writes
// "<log folder><log name>_1.txt", a name anyone can tell in advance from the clock.
#pragma once

#include "qorn/VFilePath.h"
#include "qorn/VString.h"

// The file the logger writes first: the log name followed by "_1.txt" in the log folder.
qorn::VFilePath LogFilePath(const qorn::VFilePath& folder, const qorn::VString& logName);

// Creates the log file, or opens the one already there (another updater started in the same
// second writes the same file), without following a link at its name and without waiting. True
// only when the name then holds a plain file with no other name: a link would have the log
// appended to whatever file it points at, a pipe would hold the open (and the run) until
// something reads it, and a second name of another file would be written through.
[[nodiscard]] bool PrepareLogFile(const qorn::VFilePath& file);
