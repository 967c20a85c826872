#include "backend/lobby/game_client_api_controller.h"
#include "ui/frontend/login_dialog.h"

namespace kestrelfall {
namespace {

// The backend's facade comes before the screens, so they hand it the sign-in dialog for a failed e-mail sign-in.
[[maybe_unused]] const bool kIsInstalled = [] {
    GameClientAPIController::ShowLoginDialog() = [](std::function<void(const LoginResponse&)> onLoginSuccess) {
        if (LoginDialog* dialog = LoginDialog::instance()) dialog->ShowLogin(std::move(onLoginSuccess), true);
    };
    return true;
}();

}  // namespace
}  // namespace kestrelfall
