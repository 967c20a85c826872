#pragma once

#include "engine/animation/tween.h"
#include "engine/core/text.h"
#include "engine/scene/component.h"
#include "framework/helpers/string_helper.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

namespace kestrelfall {

namespace UITextUtility {
/// If the label has no room for all of it, "..." takes the place of the last three characters that fit.
void SetTextWithEllipsis(engine::Text& textComponent, std::string_view value);
}  // namespace UITextUtility

namespace StringHelper {
/// In world units. Blanks count, even when there is nothing else.
float MeasureTextMeshWidth(const engine::TextMesh& textMesh, std::string_view text);
std::string WrapTextMesh(const engine::TextMesh& textMesh, std::string_view text, float maxLineWidth,
                         int maxLines = kNoLineLimit, bool appendEllipsisWhenOverflow = true);
}  // namespace StringHelper

/// A label whose wording is the designer's and whose values are the code's.
class UIFormattedText : public engine::Component {
public:
    std::string format = "{0}";
    engine::Ref<engine::Text> uiText;  ///< Without it, the one on this node.

    /// What the label shows now.
    std::string_view text();
    /// Takes the place of "{0}".
    void setText(engine::text::Argument value) { Format(value); }

    template <class... Args>
    void Format(const Args&... args) {
        Show(engine::text::Format(format, args...));
    }

private:
    void Show(std::string_view formatted);
};

/// Reveals a label from the left, on unscaled time, with random characters standing in for the rest.
class TextScrambler : public engine::Component {
public:
    /// With `None` the rest is not shown. `Custom` has no characters of its own, and uses those of `All`.
    enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };
    ENGINE_NESTED_ENUM(ScrambleMode, None, All, Uppercase, Lowercase, Numerals, Custom)

    engine::Ref<engine::Text> text;  ///< Without it, the one on this node.
    ScrambleMode scrambleMode = ScrambleMode::All;
    float duration = 1.0f;
    bool playOnEnable = true;

    void Play();

    void OnEnable() override;

private:
    engine::Tween _tween;
};

}  // namespace kestrelfall
