#include "backend/sdk/vorq_manager.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

// The backend SDK comes before the kit, so the kit hands it the game's standard box.
[[maybe_unused]] const bool kIsInstalled = [] {
    VorqManager::InstallStandardMessageBox([]() -> MessageBox* { return MessageBox_Standard::instance(); });
    return true;
}();

}  // namespace
}  // namespace kestrelfall
