#pragma once

#include <string>

#include "engine/core/bound_event.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Text;
namespace input {
struct Keystroke;
}

/// One line of text that the player edits. Control with C, X or V copies or cuts all of it, or pastes.
class InputField : public Selectable {
public:
    enum class Content { Any, Digits, Password };
    ENGINE_NESTED_ENUM(Content, Any, Digits, Password)

    Content content = Content::Any;
    int characterLimit = 0;  ///< 0 for none.
    Ref<Text> label;         ///< Left-aligned, spilling and inside a `Mask`: it slides to keep the caret in sight.
    Ref<Node> placeholder;   ///< Active while the text is empty.
    Ref<Widget> caret;       ///< A child of the label, anchored to its left.
    Ref<Widget> selection;   ///< A child of the label, anchored to its left: lit over the text while all is selected.
    BoundEvent<const std::string&> onValueChanged;
    BoundEvent<const std::string&> onEndEdit;  ///< On Return or Escape, or when a press lands elsewhere.

    InputField() { DisablePressFeedback(); }

    const std::string& text() const { return _text; }
    /// Drops what the content type or the limit would not let the player type.
    void setText(const std::string& text);

    bool isEditing() const { return _isEditing; }
    void BeginEditing();
    /// Edits with all of the text selected, so that what is typed first replaces it, as a suggested value should be.
    void BeginEditingSelectingAll();
    bool isAllSelected() const { return _isAllSelected; }

    void OnEnable() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEvent& event) override;

private:
    ENGINE_FRIEND(InputField);

    void OnDeselected() override;
    void Apply(const input::Keystroke& keystroke);
    /// Replaces the characters from `first` up to `end`, and leaves the caret after what it put there.
    void Replace(int first, int end, std::string_view typed);
    int length() const;
    float CaretX(int character) const;
    void Show();

    std::string _text;
    int _caret = 0;  ///< In characters.
    float _lastTouchTime = 0.0f;
    bool _isEditing = false;
    bool _isAllSelected = false;
};

}  // namespace engine
