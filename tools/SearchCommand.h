#pragma once

#include "CommandLine.h"

// preembarque search: the search button's dialog over a query on the connected database.
CommandLine searchCommandLine();
int searchCommand(const CommandLine& commandLine);
