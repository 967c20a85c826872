#pragma once

#include "netschema/listener_bases.h"

namespace kestrelfall {

/// Numbers the nine token classes at every start of the networking layer, so it must be enabled before that.
class NetworkTokenRegistry : public NetworkGlobalListenerBase {
public:
    void NetworkStartBegin() override;
};

}  // namespace kestrelfall
