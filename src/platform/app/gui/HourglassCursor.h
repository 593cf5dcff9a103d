#pragma once

// Shows the wait cursor for as long as it lives: the normal cursor comes back when the
// command ends, also when it ends with an error.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};
