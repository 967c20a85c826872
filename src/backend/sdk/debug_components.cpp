#include "backend/sdk/debug_components.h"

#include "backend/older/client_api_call.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/vorq_config.h"
#include "backend/sdk/vorq_server_notification.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"
#include "engine/storage/credentials.h"
#include "engine/storage/settings.h"

namespace kestrelfall {
namespace {

/// The loaded asset itself, which the manager copies when it is made.
VorqConfig* LoadedConfig() { return engine::assets::Load<VorqConfig>(VorqConfig::ResourcePath); }

engine::Routine ReadMailLater(float delay) {
    co_await engine::Seconds(delay);
    MailBox::GetMails([](const MailBoxResponse& response) {
        MailBoxResponse copy = response;
        engine::log::Info("{}", engine::WriteJson(engine::Reflect(copy)).Dump());
    });
}

}  // namespace

ENGINE_TYPE(DebugVorqUrl, engine::Component) {
    ENGINE_FIELDS(panel, urlInput);
    type.Method("ShowPanel", &DebugVorqUrl::ShowPanel);
    type.Method("Save", &DebugVorqUrl::Save);
    type.Method("Login", &DebugVorqUrl::Login);
}

ENGINE_TYPE(DebugLogin, engine::Component) {
    type.Method("LoginAsGuest", &DebugLogin::LoginAsGuest);
    type.Method("Logout", &DebugLogin::Logout);
}

ENGINE_TYPE(Logout, engine::Component) { type.Method("LogOut", &Logout::LogOut); }
ENGINE_TYPE(TestVorqApiScript, engine::Component) {}
ENGINE_TYPE(DebugLogFile, engine::Component) {}

void DebugVorqUrl::OnFirstFrame() {
    const VorqConfig* config = LoadedConfig();
    if (config && urlInput) urlInput->setText(config->DevelopmentUrl);
}

void DebugVorqUrl::ShowPanel() {
    if (panel) panel->SetActive(!panel->activeSelf());
}

void DebugVorqUrl::Save() {
    VorqConfig* config = LoadedConfig();
    if (config && urlInput) config->DevelopmentUrl = urlInput->text();
}

void DebugVorqUrl::Login() { Authentication::Login(); }

void DebugLogin::LoginAsGuest() { Authentication::Login(); }

void DebugLogin::Logout() { Authentication::Logout(); }

void Logout::LogOut() {
    engine::credentials::Delete(ClientAPICall::kAuthTokenKey);
    engine::settings::Save();
    engine::scenes::Load(engine::scenes::NameAt(0));
}

void TestVorqApiScript::OnFirstFrame() {
    VorqServerNotification::OnResourceUpdateNotifier().Add(
        this, [](const ResourceUpdateNotification& update) { engine::log::Info("On Id: {}", update.ResourceId); });
    Authentication::Login(
        [](const LoginResponse& response) { engine::log::Info("AccountId: {}", response.AccountId); },
        [](const VorqError& error) { engine::log::Info("[Custom Error Handle] Code: {}", error.httpCode); });
    Start(ReadMailLater(kMailDelay));  // Whether or not the sign-in has come through by then.
}

void TestVorqApiScript::OnFindPlayer(const PlayerAccountResponse& response) {
    engine::log::Info("{}", response.AccountId);
}

void TestVorqApiScript::OnFriendList(const FriendListResponse& response) {
    engine::log::Info("Count: {}", response.FriendList.size());
    if (response.FriendList.empty()) return;
    const PlayerAccountResponse& first = response.FriendList.front();
    engine::log::Info("{}, {}", first.DisplayName, first.LastLogin);
}

}  // namespace kestrelfall
