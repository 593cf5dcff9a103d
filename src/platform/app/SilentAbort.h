#pragma once

#include <stdexcept>

// Ends a command without any message (a second click while a report command runs).
class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
