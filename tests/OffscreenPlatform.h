#pragma once

// The offscreen platform, on which the tests and the benchmarks show their windows, has no window
// system behind it: it answers every size hint, raise and keyboard grab of a window with a
// warning ("This plugin does not support propagateSizeHints()"). Those lines say nothing about
// the program and bury what does.
class OffscreenPlatform
{
public:
    // Puts a message handler in front of the one in force (QtTest's, from initTestCase on) that
    // drops those warnings on the offscreen platform and passes every other message on.
    static void quiet();
};
