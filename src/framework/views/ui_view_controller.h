#pragma once

#include <functional>

#include "framework/views/view_controller.h"

namespace engine {
class AudioClip;
class Canvas;
class CanvasGroup;
}  // namespace engine

namespace kestrelfall {

/// A view on a canvas: it takes no input while it is locked, has sounds, and can ask to go back.
class UIViewController : public ViewController {
public:
    engine::Event<> RequestNavigateBackEvent;

    engine::Ref<engine::CanvasGroup> viewCanvasGroup;
    bool setAsLastSiblingOnActivated = false;
    engine::Ref<engine::AudioClip> viewShowedSound;
    engine::Ref<engine::AudioClip> viewClosedSound;
    engine::Ref<engine::Canvas> attachedCanvas;
    std::function<bool()> requestNavigateBackValidator;  ///< Without one, going back is always allowed.

    /// Always true without a canvas group.
    bool interactable() const;
    void setInteractable(bool interactable);
    /// -1 without a canvas.
    int attachedCanvasSortOrder() const;
    void setAttachedCanvasSortOrder(int sortOrder);

    void Show() override;
    void Close() override;

    /// What a back button is bound to.
    void OnRequestNavigateBack();
    /// Without asking the validator.
    void InvokeRequestNavigateBackEvent() { RequestNavigateBackEvent.Raise(); }

protected:
    void ActivateView() override;
    void OnViewLockStateChanged() override { setInteractable(!isLocked()); }
};

}  // namespace kestrelfall
