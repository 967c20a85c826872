#pragma once

namespace kestrelfall {

/// Subscribes a static handler to a notifier at most once, or drops it: first removed, then added when `isOn`.
template <class Notifier, class Handler>
void Listen(Notifier& notifier, Handler handler, bool isOn) {
    notifier.Remove(handler);
    if (isOn) notifier.Add(handler);
}

}  // namespace kestrelfall
