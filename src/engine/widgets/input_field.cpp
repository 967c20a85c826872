/*
 * Edits a text by keystrokes while the field is selected. A press or one of the two begin methods
 * starts the editing, each frame applies the waiting keystrokes, and `OnDeselected` ends it, for
 * Return and Escape too. Changes of the text go through `Replace`, which filters and limits them,
 * has `Show` update the label, caret and selection, and raises the event. Positions count
 * characters, not bytes, and are converted where the string or its glyphs are looked up.
 */
#include "engine/widgets/input_field.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"

namespace engine {
namespace {

constexpr float kBlinkSeconds = 1.0f;
constexpr int kLongestText = 4096;  ///< Characters; a clipboard may hold anything.

}  // namespace

ENGINE_TYPE(InputField, Selectable) {
    type.Field("text", &InputField::_text, &InputField::setText);
    type.Field("content", &InputField::content);
    type.Field("characterLimit", &InputField::characterLimit);
    type.Field("label", &InputField::label);
    type.Field("placeholder", &InputField::placeholder);
    type.Field("caret", &InputField::caret);
    type.Field("selection", &InputField::selection);
    type.Field("onValueChanged", &InputField::onValueChanged);
    type.Field("onEndEdit", &InputField::onEndEdit);
    type.Method("BeginEditing", &InputField::BeginEditing);
    type.Method("BeginEditingSelectingAll", &InputField::BeginEditingSelectingAll);
}

int InputField::length() const { return utf8::CountCharacters(_text); }

void InputField::setText(const std::string& text) {
    if (text != _text) Replace(0, length(), text);
}

void InputField::Replace(int first, int end, std::string_view typed) {
    std::string accepted(typed);
    // Taken as unsigned, because the bytes of multi-byte characters could otherwise be negative
    // and be dropped as control characters.
    std::erase_if(accepted, [this](unsigned char byte) {
        return content == Content::Digits ? byte < '0' || byte > '9' : byte < ' ' || byte == 0x7f;
    });
    // What is replaced makes room: with a limit of 10 and 9 characters, an insertion may add 1,
    // while replacing all may bring 10.
    const int room = (characterLimit > 0 ? characterLimit : kLongestText) - (length() - (end - first));
    accepted.resize(utf8::Prefix(accepted, room).size());

    const std::size_t firstByte = utf8::Prefix(_text, first).size();
    const std::string before = _text;
    _text.replace(firstByte, utf8::Prefix(_text, end).size() - firstByte, accepted);
    _caret = first + utf8::CountCharacters(accepted);
    _isAllSelected = false;
    Show();
    // Comes last, when the text, caret and display agree, and passes a copy, so that a listener
    // may set the text again.
    if (_text != before) onValueChanged.Raise(std::string(_text));
}

void InputField::BeginEditing() {
    if (!IsInteractable()) return;
    // Comes before typing is turned on, since a field that loses the selection to this one turns
    // it off in `OnDeselected`.
    Select();
    _isEditing = true;
    _caret = length();
    _lastTouchTime = Clock::unscaledTime();
    input::setTyping(true);
}

void InputField::BeginEditingSelectingAll() {
    BeginEditing();
    _isAllSelected = _isEditing && !_text.empty();
    Show();
}

void InputField::OnDeselected() {
    _isAllSelected = false;
    // Clearing the flag at once lets each editing end only once, and makes `Show` hide the caret.
    if (!std::exchange(_isEditing, false)) return;
    input::setTyping(false);
    Show();
    onEndEdit.Raise(std::string(_text));
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!IsHeldBy(event)) return;
    BeginEditing();
    _isAllSelected = false;
    if (!label) return;
    // From the end, the caret steps left while the press lies before the middle of the character
    // on its left. With character edges at 0, 10 and 20, a press at 13 is below 15 but not below
    // 5, so the caret stops at 1.
    const float x = label->widget().ScreenToLocal(event.position).x - label->widget().rect().x;
    while (_caret > 0 && x < (CaretX(_caret - 1) + CaretX(_caret)) / 2.0f) --_caret;
}

void InputField::OnFrame() {
    if (!_isEditing) return;
    if (!IsInteractable()) return SetSelected(nullptr);
    // A keystroke may hand the focus to another field, which then types what follows it, not the same keys again.
    while (_isEditing) {
        const std::optional<input::Keystroke> keystroke = input::TakeTypedKeystroke();
        if (!keystroke) break;
        Apply(*keystroke);
        _lastTouchTime = Clock::unscaledTime();
    }
    Show();
}

void InputField::Apply(const input::Keystroke& keystroke) {
    if (_isAllSelected) {
        // What is typed, erased or pasted takes the place of all; a move ends the selection; a modifier, a copy or
        // the end of the editing leaves it.
        if (!keystroke.text.empty()) return Replace(0, length(), keystroke.text);
        if (keystroke.key == Key::V && keystroke.withControl) return Replace(0, length(), input::clipboard());
        switch (keystroke.key) {
            case Key::Backspace:
            case Key::Delete: return Replace(0, length(), "");
            case Key::Left:
            case Key::Home: _isAllSelected = false, _caret = 0; return;
            case Key::Right:
            case Key::End: _isAllSelected = false, _caret = length(); return;
            default: break;
        }
    }
    if (!keystroke.text.empty()) return Replace(_caret, _caret, keystroke.text);
    // At either end of the text, one of these equals the caret, so erasing there replaces an empty
    // range and raises nothing.
    const int previous = std::max(_caret - 1, 0);
    const int next = std::min(_caret + 1, length());
    switch (keystroke.key) {
        case Key::Backspace: return Replace(previous, _caret, "");
        case Key::Delete: return Replace(_caret, next, "");
        case Key::Left: _caret = previous; return;
        case Key::Right: _caret = next; return;
        case Key::Home: _caret = 0; return;
        case Key::End: _caret = length(); return;
        case Key::Return:
        case Key::Escape: return SetSelected(nullptr);
        case Key::V:
            if (keystroke.withControl) Replace(_caret, _caret, input::clipboard());
            return;
        case Key::C:
        case Key::X:
            if (!keystroke.withControl || content == Content::Password) return;
            input::setClipboard(_text);
            if (keystroke.key == Key::X) setText("");
            return;
        default: return;
    }
}

float InputField::CaretX(int character) const {
    // Measured on the label's text, since a password shows asterisks there. The search needs the
    // glyphs in byte order; a character without a glyph of its own gets the place of the next one.
    const auto byte = static_cast<int>(utf8::Prefix(label->text(), character).size());
    const auto glyphs = label->layout().glyphs();
    const auto after = std::ranges::lower_bound(glyphs, byte, {}, &TextLayout::Glyph::byte);
    if (after != glyphs.end()) return after->position.x;
    return glyphs.empty() ? 0.0f : glyphs.back().position.x + glyphs.back().advance;
}

void InputField::Show() {
    if (placeholder) placeholder->SetActive(_text.empty());
    if (!label) return;
    // One asterisk for each character, not each byte, keeps caret positions valid. The label must
    // have its text before `CaretX` measures it.
    label->setText(content == Content::Password ? std::string(length(), '*') : _text);

    const float x = _isEditing ? CaretX(_caret) : 0.0f;
    Widget& area = label->widget();
    const float room = area.rect().width - (caret ? caret->rect().width : 0.0f);
    // Slides no further than the caret needs. With room for 100 and the caret at 130, the text
    // moves 30 to the left; a caret back at 20 reduces that to 20. Outside editing, it returns to
    // 0.
    const float slide = Clamp(-area.offset().x, std::max(x - room, 0.0f), x);
    area.setOffset({-slide, area.offset().y});
    if (selection) {
        selection->node().SetActive(_isEditing && _isAllSelected);
        if (_isAllSelected) selection->setSize({CaretX(length()), selection->size().y});
    }
    if (!caret) return;
    caret->setOffset({x, 0.0f});
    // Counted from the last touch, so the caret is lit for the first half second after each
    // keystroke.
    const bool isLit = Repeat(Clock::unscaledTime() - _lastTouchTime, kBlinkSeconds) < kBlinkSeconds / 2.0f;
    caret->node().SetActive(_isEditing && isLit);
}

}  // namespace engine
