#pragma once

#include "ApplicationErrors.h"

#include <QObject>
#include <type_traits>
#include <utility>

namespace GuardedConnectDetail {

// The handler with the signal's arguments when it takes them, else with none. A function
// template of its own, so that the branch not taken is never compiled for this handler.
template <typename Handler, typename... Args>
void invoke(const Handler& handler, Args&&... args)
{
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

} // namespace GuardedConnectDetail

// Connects a window's event handler so that it runs inside the module's error guard: a silent
// abort ends it quietly, any other error shows the error box, and nothing reaches Qt's event
// dispatch. Every handler of a window is connected through here. The handler receives the
// signal's arguments, or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection guardedConnect(Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) {
        ApplicationErrors::guard([&] { GuardedConnectDetail::invoke(handler, std::forward<decltype(args)>(args)...); });
    });
}
