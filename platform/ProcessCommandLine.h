#pragma once

#include <string>

// The command line the process was started with: its arguments after the program's own
// name, joined by single spaces. The program path is left out because its '/' separators
// would read as switches.
std::string getProcessCommandLine();

// The same from the raw NUL-separated contents of /proc/<pid>/cmdline.
std::string joinCommandLine(const std::string& raw);

// This process's /proc/self/cmdline as it stands: program and arguments, each NUL-terminated.
std::string readRawCommandLine();
