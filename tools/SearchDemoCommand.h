#pragma once

#include "CommandLine.h"

// preembarque search-demo: a window with the search button, the document edits and the
// module-wide search dialogs on the connected database.
CommandLine searchDemoCommandLine();
int searchDemoCommand(const CommandLine& commandLine);
