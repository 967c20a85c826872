/*
 * Holds the last login reply in one global, profileSession, and serves the signed-in player's
 * name, ids, room and account data from it. The accessors reach it through playerSession() and
 * give a fallback or nothing while it is null. Edits of the avatar, the selected character and the
 * loadout share EditAccountData, which changes the local copy, posts the whole of it and undoes
 * the change if the backend refuses it. The remaining calls look up profiles, rename the player
 * and bind an e-mail address, and two helpers convert between account ids and their display form.
 */
#include "backend/sdk/player_profile.h"

#include <algorithm>

#include "backend/sdk/authentication.h"
#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"
#include "engine/core/text.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerAccountResponse, VorqResponse) {
    type.Field("AccountId", &PlayerAccountResponse::AccountId);
    type.Field("DisplayName", &PlayerAccountResponse::DisplayName);
    type.Field("LastLogin", &PlayerAccountResponse::LastLogin);
    type.Field("Created", &PlayerAccountResponse::Created);
    type.Field("Data", &PlayerAccountResponse::Data);
}

// The registered names are texts of their own, so renaming a member does not change them. "player"
// starts in lower case, unlike its neighbours.
ENGINE_TYPE(PlayerProfileResponse, VorqResponse) {
    type.Field("player", &PlayerProfileResponse::player);
    type.Field("Exp", &PlayerProfileResponse::Exp);
    type.Field("Level", &PlayerProfileResponse::Level);
    type.Field("Heros", &PlayerProfileResponse::Heros);
    type.Field("Statistic", &PlayerProfileResponse::Statistic);
}

ENGINE_TYPE(UpdateAccountDataRequest, VorqRequest) {
    type.Field("AccountData", &UpdateAccountDataRequest::AccountData);
}
ENGINE_TYPE(UpdateDisplayNameRequest, VorqRequest) {
    type.Field("DisplayName", &UpdateDisplayNameRequest::DisplayName);
}
ENGINE_TYPE(GetPlayerProfileRequest, VorqRequest) { type.Field("AccountId", &GetPlayerProfileRequest::AccountId); }
ENGINE_TYPE(UpdateConfigRequest, VorqRequest) { type.Field("PlayerData", &UpdateConfigRequest::PlayerData); }

namespace {

engine::Global<std::optional<LoginResponse>> profileSession;

bool HoldsControlCharacter(std::string_view text) {
    return std::ranges::any_of(text, [](char character) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so
        // without the cast an address with UTF-8 letters would be refused.
        const auto code = static_cast<unsigned char>(character);
        return code < 0x20 || code == 0x7f;
    });
}

/// A refusal found before anything was sent, which the standard handler keeps quiet about, as about the backend's.
VorqError LocalRefusal(std::string message) {
    VorqError error(std::move(message));
    error.httpCode = 400;
    error.errorName = "Invalid Request";
    return error;
}

// Copies the account data as it stands at the time of the call, so a change must be made before
// this runs in order to be sent.
void PostAccountData(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<UpdateAccountDataRequest>();
    PlayerAccountData* data = PlayerProfile::accountData();
    // The request starts out with an empty PlayerAccountData, so the null has to be assigned
    // explicitly. Otherwise a post without a session would look like one that wipes both maps.
    request->AccountData = data ? std::optional(*data) : std::nullopt;
    VorqManager::MakeAPICall<LoginResponse>(api::kUpdateAccountData, VorqHeader(HttpMethod::POST, request),
                                            std::move(response), std::move(error));
}

/// Puts back in `current` what an edit changed from `before` to `after`, wherever no later edit has changed it again.
void TakeBack(TextMap& current, const TextMap& before, const TextMap& after) {
    // Works key by key on three states: before the edit, after it, and now. A null pointer means
    // that the key is absent, which counts as a state like any other, so that added and removed
    // keys can be restored too.
    const auto restore = [&](const std::string& key) {
        const std::string* was = before.Find(key);
        const std::string* made = after.Find(key);
        // The edit left this key alone, so its present value is none of its doing.
        if ((was && made && *was == *made) || (!was && !made)) return;
        const std::string* now = current.Find(key);
        // Goes on only if the key still stands as the edit left it. If gear went from "a" to "b"
        // and is still "b", it returns to "a"; if a later edit made it "c", it stays "c". A
        // removed key that is still absent passes as well and gets its old value back.
        if (!(now && made && *now == *made) && !(!now && !made)) return;
        if (was)
            current[key] = *was;
        else
            current.Remove(key);
    };
    // Both loops run over the snapshots, so changing `current` does not disturb them. The second
    // picks up the keys that the edit removed, which exist only in `before`.
    for (const auto& [key, value] : after) restore(key);
    for (const auto& [key, value] : before)
        if (!after.Contains(key)) restore(key);
}

/// Changes the local account data and posts the whole of it. An edit that the backend refuses is taken back, or
/// every later post would carry it and be refused too; one whose post did not arrive stays and goes with the next.
template <class Change>
void EditAccountData(Change change, VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    // Wrapped before the session check, so that a missing session and a failed post report through
    // the same handler.
    const VorqErrorCallback errors = VorqError::StandardErrorCallback(std::move(error));
    PlayerAccountData* data = PlayerProfile::accountData();
    if (!data) {
        // A transaction waits for one of the two callbacks, so even a call that cannot be made answers.
        errors(VorqError("Not signed in"));
        return;
    }
    // A full copy, because `data` points into the live session, which the change is about to alter
    // and a later reply may replace before the post is answered.
    const PlayerAccountData before = *data;
    // Runs at once, before this function returns, which is why the callers' lambdas may capture
    // their arguments by reference.
    change(*data);
    // `after` is copied here, once the change is made. The callback keeps both copies and looks
    // the account data up again when it runs, rather than holding on to `data`.
    const VorqErrorCallback takeBack = [before, after = *data](const VorqError& failure) {
        PlayerAccountData* current = PlayerProfile::accountData();
        // Only a 400 whose errorCode is not 40000 counts as a refusal. After any other failure the
        // local change stays and travels with the next post.
        if (!current || failure.httpCode != 400 || failure.errorCode == 40000) return;
        TakeBack(current->Public, before.Public, after.Public);
        TakeBack(current->Private, before.Private, after.Private);
    };
    PostAccountData(std::move(response), takeBack + errors);
}

}  // namespace

// Gives nullopt both when the record came without data and when its data has no avatar entry.
std::optional<std::string> PlayerAccountResponse::AvatarId() const {
    const std::string* avatar = Data ? Data->Find(PlayerAccountData::AvatarIdKey) : nullptr;
    return avatar ? std::optional(*avatar) : std::nullopt;
}

// Points into profileSession rather than at a copy, so what a caller writes through it changes the
// stored session. It is null until UpdateSession has run once.
LoginResponse* PlayerProfile::playerSession() { return *profileSession ? &**profileSession : nullptr; }

// Replaces the whole reply, account data included, so a local edit that the new reply does not
// carry is gone afterwards.
void PlayerProfile::UpdateSession(const LoginResponse& response) { *profileSession = response; }

std::string PlayerProfile::DisplayName() {
    const LoginResponse* session = playerSession();
    return session ? session->DisplayName : std::string(DefaultName);
}

// Without a session this is the fallback account id as text, "1000000000", and not DefaultName.
std::string PlayerProfile::UserName() {
    const LoginResponse* session = playerSession();
    return session ? session->Username : std::to_string(AccountId());
}

std::string PlayerProfile::Email() {
    const LoginResponse* session = playerSession();
    return session ? session->Email : std::string();
}

int PlayerProfile::AccountId() {
    const LoginResponse* session = playerSession();
    return session ? session->AccountId : FallbackAccountId;
}

std::optional<std::string> PlayerProfile::RoomId() {
    const LoginResponse* session = playerSession();
    if (!session) return std::nullopt;
    // An esports room takes precedence over the ordinary one. With a session but no room the
    // result is an empty string, not nullopt, so callers that test for a room must check for both.
    return session->EsportsRoomId.empty() ? session->RoomId : session->EsportsRoomId;
}

std::optional<std::string> PlayerProfile::RoomPassword() {
    const LoginResponse* session = playerSession();
    return session ? std::optional(session->RoomPassword) : std::nullopt;
}

std::optional<std::string> PlayerProfile::RoomToken() {
    const LoginResponse* session = playerSession();
    return session ? std::optional(session->RoomToken) : std::nullopt;
}

// The edits change the session's own data through this pointer, so the getters see a change before
// the backend has answered.
PlayerAccountData* PlayerProfile::accountData() {
    LoginResponse* session = playerSession();
    return session ? &session->data() : nullptr;
}

void PlayerProfile::GetInfo(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    // Stores the reply even when the caller passes no callback, which is what RefreshInfo relies
    // on.
    const VorqResponseCallback<LoginResponse> keep = [](const LoginResponse& reply) { UpdateSession(reply); };
    VorqManager::MakeAPICall<LoginResponse>(api::kProfileInfo,
                                            VorqHeader(HttpMethod::GET, std::make_shared<VorqRequest>()),
                                            keep + response, VorqError::StandardErrorCallback(std::move(error)));
}

void PlayerProfile::GetPlayerProfile(int accountId, VorqResponseCallback<PlayerProfileResponse> response,
                                     VorqErrorCallback error) {
    auto request = std::make_shared<GetPlayerProfileRequest>();
    request->AccountId = accountId;
    VorqHeader header(HttpMethod::POST, request, std::nullopt, {}, -1, HttpMethod::GET);
    VorqManager::MakeAPICall<PlayerProfileResponse>(api::kGetPlayerProfile, std::move(header), std::move(response),
                                                    VorqError::StandardErrorCallback(std::move(error)));
}

void PlayerProfile::UpdateDisplayName(std::string displayName, VorqResponseCallback<VorqResponse> response,
                                      VorqErrorCallback error) {
    auto request = std::make_shared<UpdateDisplayNameRequest>();
    request->DisplayName = std::move(displayName);
    // The reply to a rename is a plain VorqResponse without session fields, so the session is
    // fetched anew. Until that second reply arrives, DisplayName() still gives the old name.
    const VorqResponseCallback<VorqResponse> refresh = [](const VorqResponse&) { RefreshInfo(); };
    VorqManager::MakeAPICall<VorqResponse>(api::kUpdateDisplayName, VorqHeader(HttpMethod::POST, request),
                                           refresh + response, VorqError::StandardErrorCallback(std::move(error)));
}

void PlayerProfile::UpdateAvatar(std::string avatarId, VorqResponseCallback<LoginResponse> response,
                                 VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.SetAvatarId(avatarId); }, std::move(response),
                    std::move(error));
}

void PlayerProfile::UpdateSelectedCharacter(std::string selectedCharacterId,
                                            VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.SetSelectedCharacterId(selectedCharacterId); },
                    std::move(response), std::move(error));
}

// The key is made of character and slot alone, so equipping a filled slot overwrites the gear id
// that was there.
void PlayerProfile::EquipCharacterGear(std::string characterId, int slotIndex, std::string gearId,
                                       VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.SetCharacterGear(characterId, slotIndex, gearId); },
                    std::move(response), std::move(error));
}

// The backend learns of the removal by the key's absence, since the whole data is posted and not
// the difference.
void PlayerProfile::UnequipCharacterGear(std::string characterId, int slotIndex,
                                         VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.RemoveCharacterGear(characterId, slotIndex); },
                    std::move(response), std::move(error));
}

void PlayerProfile::EquipCharacterSkin(std::string characterId, std::string skinId,
                                       VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.SetCharacterSkin(characterId, skinId); }, std::move(response),
                    std::move(error));
}

void PlayerProfile::EquipCharacterPose(std::string characterId, EntityPoseType poseType, std::string poseId,
                                       VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    EditAccountData([&](PlayerAccountData& data) { data.SetCharacterPose(characterId, poseType, poseId); },
                    std::move(response), std::move(error));
}

void PlayerProfile::ClearAccountData() {
    // Clearing comes first because PostAccountData copies the data as it finds it. This path does
    // not go through EditAccountData, so no snapshot is kept and the local maps stay empty
    // whatever the answer is.
    if (PlayerAccountData* data = accountData()) data->Clear();
    PostAccountData({}, VorqError::StandardErrorCallback());
}

void PlayerProfile::LinkEmail(std::string email, VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    VorqErrorCallback errors = VorqError::StandardErrorCallback(std::move(error));
    // The local refusal goes through the same wrapped callback as a backend error, so a caller
    // handles both in one place.
    if (HoldsControlCharacter(email)) return errors(LocalRefusal("The e-mail address is not valid"));
    auto request = std::make_shared<EmailRequest>();
    request->Email = std::move(email);
    VorqManager::MakeAPICall<VorqResponse>(api::kLinkEmail, VorqHeader(HttpMethod::POST, request), std::move(response),
                                           std::move(errors));
}

void PlayerProfile::VerifyEmail(std::string email, std::string otp, VorqResponseCallback<LoginResponse> response,
                                VorqErrorCallback error) {
    VorqErrorCallback errors = VorqError::StandardErrorCallback(std::move(error));
    if (HoldsControlCharacter(email)) return errors(LocalRefusal("The e-mail address is not valid"));
    auto request = std::make_shared<OtpRequest>();
    request->OTP = std::move(otp);
    VorqHeader header(HttpMethod::POST, request);
    // The address travels as a header and only the code goes in the body. A line break would end a
    // header's value early, hence the check above, which must also come before `email` is moved
    // from. The header has to be complete before it is moved into the call.
    header.CustomHeader["Email"] = std::move(email);
    VorqManager::MakeAPICall<LoginResponse>(api::kVerifyLinkedEmail, std::move(header), std::move(response),
                                            std::move(errors));
}

// A missing session and a session without a match both come out as three empty strings.
MatchmakingResult PlayerProfile::GetActiveMatchInfo() {
    return {RoomId().value_or(""), RoomPassword().value_or(""), RoomToken().value_or("")};
}

void PlayerProfile::ClearActiveMatchInfo() {
    if (LoginResponse* session = playerSession()) {
        // Both room ids have to go: with only the esports id cleared, RoomId() would fall back to
        // the ordinary one and still report a match.
        session->EsportsRoomId.clear();
        session->RoomId.clear();
        session->RoomPassword.clear();
        session->RoomToken.clear();
    }
}

std::string PlayerProfile::ConvertToDisplayAccountId(int accountId) {
    // Drops the leading digit, which ConvertToAccountId puts back as "1". The round trip therefore
    // holds for ten-digit ids that start with 1, such as 1000012345, which leaves "000012345".
    const std::string digits = std::to_string(accountId).substr(1);
    std::string display;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // Dashes go in before the fourth and the seventh digit, so "000012345" becomes
        // "000-012-345".
        if (index == 3 || index == 6) display += '-';
        display += digits[index];
    }
    return display;
}

std::optional<int> PlayerProfile::ConvertToAccountId(std::string_view text) {
    // Starts with the digit that the display form leaves out: "000-012-345" is gathered into
    // "1000012345". Dashes are skipped wherever they stand, so an id typed without them is read
    // too.
    std::string digits = "1";
    for (const char character : text) {
        if (character != '-') digits += character;
    }
    // Nine digits after the "1" give at most 1999999999, which fits a 32-bit int.
    return engine::text::ParseInt(digits);
}

}  // namespace kestrelfall
