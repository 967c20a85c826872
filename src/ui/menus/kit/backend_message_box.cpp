#include "backend/platform/stand_in_store.h"
#include "backend/sdk/vorq_manager.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

// The backend client comes before the kit, so the kit hands it the game's standard box, for its errors and for the
// store's confirmation.
[[maybe_unused]] const bool kIsInstalled = [] {
    VorqManager::InstallStandardMessageBox([]() -> MessageBox* { return MessageBox_Standard::instance(); });
    StandInStore::InstallConfirmationBox([]() -> MessageBox* { return MessageBox_Standard::instance(); });
    return true;
}();

}  // namespace
}  // namespace kestrelfall
