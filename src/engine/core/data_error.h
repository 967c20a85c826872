#pragma once

#include <stdexcept>

namespace engine {

/// A broken scene, template, asset or option. Nothing in the game catches it: it ends the program with its message.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
