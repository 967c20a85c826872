#pragma once

namespace kestrelfall {

/// Invites a friend to the player's party. The front end's lobby popups, which come after the menus, implement it and
/// install themselves while they live.
class PartyInviter {
public:
    /// Null while none is installed.
    static PartyInviter* current();
    static void Install(PartyInviter* inviter);
    /// Only the installed one leaves.
    static void Uninstall(const PartyInviter* inviter);

    virtual void InviteMatch(int accountId) = 0;

protected:
    ~PartyInviter() = default;
};

}  // namespace kestrelfall
