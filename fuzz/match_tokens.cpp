// Reads arbitrary bytes as each of the game's tokens. A reader may refuse them, but what it accepts must write back.
#include <cstdlib>

#include "engine/net/packet.h"
#include "match/session/session_tokens.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/tokens/game_mode_tokens.h"

namespace kestrelfall {
namespace {

template <class Token>
void Check(engine::Bytes bytes) {
    Token token;
    engine::PacketReader packet(bytes);
    token.Read(packet);
    if (!packet.isOk()) return;

    engine::PacketWriter written;
    token.Write(written);
    engine::PacketReader again(written.bytes());
    Token().Read(again);
    if (!again.isOk() || !again.isAtEnd()) std::abort();
}

template <class... Tokens>
void CheckAll(engine::Bytes bytes) {
    (Check<Tokens>(bytes), ...);
}

}  // namespace
}  // namespace kestrelfall

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrelfall;
    CheckAll<NetworkPlayerConnectionToken, NetworkPlayerDisconnectToken, NetworkConnectionRefusedToken,
             NetworkGameEntitySetupToken, NetworkPlayerCharacterSetupToken, NetworkGameSessionInfoToken,
             NetworkGameModeSetupToken, NetworkGameResultSummaryToken, NetworkGameModeSetupToken_TeamMatch>(
        {data, size});
    return 0;
}
