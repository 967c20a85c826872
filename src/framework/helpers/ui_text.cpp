/*
 * Fits, measures and animates the text of labels. The measuring functions feed the wrapping, which
 * is shared with other kinds of text through a measure callback. The formatted label and the
 * scrambler both find their label through SetOrOwn and do nothing when there is none. The
 * scrambler rebuilds the whole shown string at each tween step from the text that the label had
 * when Play was called.
 */
#include "framework/helpers/ui_text.h"

#include <fmt/core.h>

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/text_mesh.h"
#include "engine/widgets/text.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {
namespace {

using ScrambleMode = TextScrambler::ScrambleMode;

// The groups are slices of one string: 26 capitals from 0, 26 small letters from 26, the digits
// from 52. Their order in kAll must stay as it is.
std::string_view StandInsOf(ScrambleMode mode) {
    constexpr std::string_view kAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    switch (mode) {
        case ScrambleMode::None: return {};
        case ScrambleMode::Uppercase: return kAll.substr(0, 26);
        case ScrambleMode::Lowercase: return kAll.substr(26, 26);
        case ScrambleMode::Numerals: return kAll.substr(52);
        default: return kAll;
    }
}

/// Visits each character, and each whole tag of a rich text.
template <class Visit>
void ForEachPiece(std::string_view rest, Visit visit) {
    while (!rest.empty()) {
        // A '<' that no '>' follows counts as an ordinary character, so the loop still moves on.
        const std::size_t tagEnd = rest.starts_with('<') ? rest.find('>') : rest.npos;
        const bool isTag = tagEnd != rest.npos;
        const std::string_view piece = isTag ? rest.substr(0, tagEnd + 1) : engine::utf8::Prefix(rest, 1);
        visit(piece, isTag);
        rest.remove_prefix(piece.size());
    }
}

// For "<b>abcd</b>" at 0.5 the length is 4 and 2 are revealed: "<b>ab", two random characters,
// "</b>". Tags are copied whole at any progress, so the markup stays valid.
std::string Scrambled(std::string_view target, float progress, std::string_view standIns) {
    int length = 0;
    ForEachPiece(target, [&](std::string_view, bool isTag) { length += !isTag; });
    int revealed = engine::RoundToInt(static_cast<float>(length) * progress);
    std::string shown;
    ForEachPiece(target, [&](std::string_view piece, bool isTag) {
        // The test for a tag comes first, so that a tag does not use up one of the revealed
        // characters.
        if (isTag || revealed-- > 0) {
            shown += piece;
        } else if (!standIns.empty()) {
            shown += standIns[engine::Random::cosmetic().Range(0, static_cast<int>(standIns.size()))];
        }
    });
    return shown;
}

}  // namespace

void UITextUtility::SetTextWithEllipsis(engine::Text& textComponent, std::string_view value) {
    const int visible = textComponent.CountVisibleCharacters(value);
    if (visible >= engine::utf8::CountCharacters(value)) return textComponent.setText(value);
    // With room for 8 of 10 characters, 5 are kept and the dots fill the other 3. With room for
    // fewer than 3, the dots stand alone.
    const int kept = std::max(visible - static_cast<int>(StringHelper::Ellipsis.size()), 0);
    textComponent.setText(std::string(engine::utf8::Prefix(value, kept)).append(StringHelper::Ellipsis));
}

float StringHelper::MeasureTextMeshWidth(const engine::TextMesh& textMesh, std::string_view text) {
    if (text.empty()) return 0.0f;
    if (text.find_first_not_of(' ') != text.npos) return textMesh.MeasureWidth(text);
    // Blanks alone are measured between two letters, and the width of the letters is taken off
    // again.
    return textMesh.MeasureWidth(fmt::format("a{}a", text)) - textMesh.MeasureWidth("aa");
}

std::string StringHelper::WrapTextMesh(const engine::TextMesh& textMesh, std::string_view text, float maxLineWidth,
                                       int maxLines, bool appendEllipsisWhenOverflow) {
    const auto measure = [&](std::string_view sample) { return MeasureTextMeshWidth(textMesh, sample); };
    return WrapMeasured(text, measure, maxLineWidth, maxLines, appendEllipsisWhenOverflow);
}

ENGINE_TYPE(UIFormattedText, engine::Component) {
    type.Field("format", &UIFormattedText::format);
    type.Field("uiText", &UIFormattedText::uiText);
    type.Method("Format", &UIFormattedText::Format<std::string>);
    type.Method("Format", &UIFormattedText::Format<float>);
    type.Method("Format", &UIFormattedText::Format<int>);
}

std::string_view UIFormattedText::text() { return SetOrOwn(uiText, *this) ? uiText->text() : std::string_view(); }

void UIFormattedText::Show(std::string_view formatted) {
    if (SetOrOwn(uiText, *this)) uiText->setText(formatted);
}

ENGINE_TYPE(TextScrambler, engine::Component) {
    type.Field("text", &TextScrambler::text);
    type.Field("scrambleMode", &TextScrambler::scrambleMode);
    type.Field("duration", &TextScrambler::duration);
    type.Field("playOnEnable", &TextScrambler::playOnEnable);
    type.Method("Play", &TextScrambler::Play);
}

void TextScrambler::OnEnable() {
    if (playOnEnable) Play();
}

void TextScrambler::Play() {
    // Ends a run in progress first, so that the label holds its full text again before that text
    // is read as the new target.
    _tween.Complete();
    engine::Text* label = SetOrOwn(text, *this);
    if (!label) return;
    const auto show = [label, target = label->text(), standIns = StandInsOf(scrambleMode)](float progress) {
        label->setText(Scrambled(target, progress, standIns));
    };
    // Blanked after the target was captured, so the full text is not on show before the first
    // step.
    label->setText("");
    _tween = engine::tweens::To(*label, [] { return 0.0f; }, show, 1.0f, duration).SetUnscaled();
}

}  // namespace kestrelfall
