/*
 * Holds a single pointer to the installed inviter; an inviter that has been replaced cannot remove
 * its successor when it uninstalls.
 */
#include "ui/menus/party_inviter.h"

#include "engine/core/global.h"

namespace kestrelfall {
namespace {

engine::Global<PartyInviter*> installed;

}  // namespace

PartyInviter* PartyInviter::current() { return *installed; }

void PartyInviter::Install(PartyInviter* inviter) { *installed = inviter; }

void PartyInviter::Uninstall(const PartyInviter* inviter) {
    if (*installed == inviter) *installed = nullptr;
}

}  // namespace kestrelfall
