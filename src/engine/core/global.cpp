#include "engine/core/global.h"

#include <utility>

namespace engine {
namespace {
constinit GlobalBase* newest = nullptr;
}

void GlobalBase::Adopt(void* value, void (*destroy)(void*)) {
    _value = value;
    _destroy = destroy;
    _previous = std::exchange(newest, this);
}

void GlobalBase::ClearAll() {
    // A destructor may bring another slot back to life, which then joins the list and is cleared in its turn.
    while (newest) {
        GlobalBase* global = std::exchange(newest, newest->_previous);
        global->_destroy(global->_value);
        global->_value = nullptr;
    }
}

}  // namespace engine
