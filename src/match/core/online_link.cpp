/*
 * Hands out the one shared NetworkNotices object through which network listeners inform the match.
 */
#include "match/core/online_link.h"

#include "engine/core/global.h"

namespace kestrelfall {

NetworkNotices& NetworkNotices::Get() {
    static engine::Global<NetworkNotices> notices;
    return *notices;
}

}  // namespace kestrelfall
