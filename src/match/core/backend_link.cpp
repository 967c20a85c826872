/*
 * Holds the installed backend in one global reference, which a later install overwrites.
 */
#include "match/core/backend_link.h"

#include "engine/core/global.h"

namespace kestrelfall {
namespace {
engine::Global<engine::Ref<MatchBackend>> installed;
}

MatchBackend* MatchBackend::current() { return installed->get(); }

void MatchBackend::Install(MatchBackend& backend) { *installed = backend; }

}  // namespace kestrelfall
