#pragma once

#include <QString>
#include <functional>

// The text of the error of type E that an action raises, as the module words it; a null
// string when the action raises none. An error of another type fails the test on its own.
template <typename E>
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
