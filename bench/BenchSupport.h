#pragma once

#include <QString>

// Helpers the benchmarks share: a large demo day and the process's memory figures.
namespace BenchSupport {

// A demo database with the given number of boxes in a new folder under the system's temporary
// folder (reused when it exists); returns the folder. The shipping day is 2024-03-05.
QString largeDay(int boxes);
// The module loaded and connected, as a host would, to the demo that a folder holds (its
// connection text and deployment settings). PreEmbarqueModule::unload() ends it.
void connectToDemo(const QString& dir);
// The large day, with the module loaded and connected to it as a host would (the deployment
// settings taken from its folder); returns the folder. PreEmbarqueModule::unload() ends it.
QString connectToLargeDay(int boxes);
// Resident set size now, and its peak so far, in MiB (Linux /proc; 0 elsewhere).
double residentMiB();
double peakResidentMiB();

} // namespace BenchSupport
