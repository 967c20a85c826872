/*
 * Adds input blocking, sounds, sibling order and back requests to the plain view. Show and Close
 * wrap the base versions, while ActivateView and the lock notification are hooks that the base
 * calls on its way. The canvas, canvas group and sounds are optional, and each is tested before
 * use.
 */
#include "framework/views/ui_view_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "framework/services/audio_manager.h"

namespace kestrelfall {

ENGINE_TYPE(UIViewController, ViewController) {
    type.Field("viewCanvasGroup", &UIViewController::viewCanvasGroup);
    type.Field("setAsLastSiblingOnActivated", &UIViewController::setAsLastSiblingOnActivated);
    type.Field("viewShowedSound", &UIViewController::viewShowedSound);
    type.Field("viewClosedSound", &UIViewController::viewClosedSound);
    type.Field("attachedCanvas", &UIViewController::attachedCanvas);
    type.Method("OnRequestNavigateBack", &UIViewController::OnRequestNavigateBack);
    type.Method("InvokeRequestNavigateBackEvent", &UIViewController::InvokeRequestNavigateBackEvent);
}

bool UIViewController::interactable() const { return !viewCanvasGroup || viewCanvasGroup->interactable; }

// A value set by hand lasts only until the next lock change, which writes the opposite of
// isLocked() here.
void UIViewController::setInteractable(bool interactable) {
    if (viewCanvasGroup) viewCanvasGroup->interactable = interactable;
}

int UIViewController::attachedCanvasSortOrder() const { return attachedCanvas ? attachedCanvas->sortOrder : -1; }

void UIViewController::setAttachedCanvasSortOrder(int sortOrder) {
    if (attachedCanvas) attachedCanvas->sortOrder = sortOrder;
}

void UIViewController::Show() {
    // The base makes the same check but returns silently, so without this one a refused call would
    // still play the sound.
    if (!CanShowView()) return;
    ViewController::Show();
    if (viewShowedSound) AudioManager::PlaySoundOneShot(viewShowedSound.get());
}

void UIViewController::Close() {
    if (!CanCloseView()) return;
    ViewController::Close();
    if (viewClosedSound) AudioManager::PlaySoundOneShot(viewClosedSound.get());
}

void UIViewController::ActivateView() {
    ViewController::ActivateView();
    // ShowImmediately comes through here too. It is the controller's own node that moves, not
    // `view`.
    if (setAsLastSiblingOnActivated) node().setSiblingIndex(std::numeric_limits<int>::max());
}

void UIViewController::OnRequestNavigateBack() {
    if (!requestNavigateBackValidator || requestNavigateBackValidator()) InvokeRequestNavigateBackEvent();
}

}  // namespace kestrelfall
