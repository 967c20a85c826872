/*
 * Registers the fields that each reply record adds to APIResponse, so that the older backend's
 * JSON replies can be read into them.
 */
#include "backend/older/older_api_records.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ClientLoginAPIResult, APIResponse) { ENGINE_FIELDS(auth_token, session_token, user_id, name); }
ENGINE_TYPE(CheckRoomAPIResult, APIResponse) { ENGINE_FIELDS(room_id, token, game_mode, password); }
ENGINE_TYPE(MatchmakingAPIResult, APIResponse) { ENGINE_FIELDS(room_id, password, token, game_mode, action); }
ENGINE_TYPE(CheckPlayerAPIResult, APIResponse) { ENGINE_FIELDS(hero, rank, name); }

}  // namespace kestrelfall
