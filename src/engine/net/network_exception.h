#pragma once

#include <stdexcept>

namespace engine {

/// The game asked the layer for something that this peer may not do. What other peers send never raises one.
class NetworkException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace engine
