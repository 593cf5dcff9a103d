#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What a harness asserts beyond "no crash, no sanitizer report": a broken invariant prints what
// broke and aborts, which libFuzzer reports as a crash together with the input that caused it.
class FuzzCheck
{
public:
    static void require(bool condition, const char* invariant, const QString& detail = QString())
    {
        if (condition)
            return;
        std::fprintf(stderr, "Invariant broken: %s\n%s\n", invariant, detail.toUtf8().constData());
        std::abort();
    }

    // The input as text, the way outside text reaches the module: UTF-8, bad sequences replaced.
    static QString text(const uint8_t* data, size_t size)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    }
};
