#include "framework/helpers/string_helper.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>

#include "engine/graphics/geometry.h"

namespace kestrelfall {
namespace {

using Characters = std::span<const std::string_view>;

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    while (!text.empty()) {
        std::size_t size = 1;
        while (size < text.size() && (text[size] & 0xC0) == 0x80) ++size;
        characters.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return characters;
}

bool IsBlank(std::string_view character) { return kBlanks.find(character[0]) != kBlanks.npos; }

void TrimEnd(std::string& text) { text.erase(text.find_last_not_of(kBlanks) + 1); }

std::size_t LineLength(Characters rest, std::size_t max) {
    if (rest.size() <= max) return rest.size();
    std::size_t end = max + 1;
    while (end > 0 && !IsBlank(rest[end - 1])) --end;
    if (end == 0) return max;
    while (end > 0 && IsBlank(rest[end - 1])) --end;
    return end;
}

/// Fills lines word by word. Its operations answer false once the text needs more lines than there are.
class LineFiller {
public:
    LineFiller(const std::function<float(std::string_view)>& measure, float maxWidth, int maxLines)
        : _measure(measure), _maxWidth(maxWidth), _blankWidth(measure(" ")), _linesLeft(maxLines - 1) {}

    bool AddText(std::string_view source) {
        const std::vector<std::string_view> lines = engine::text::Split(source, '\n');
        bool wasDropped = false;
        for (const std::string_view& line : lines) {
            wasDropped = line.empty() && !wasDropped;  // Of a run of empty lines, every second one counts.
            if (wasDropped) continue;
            for (const std::string_view word : engine::text::Split(line, ' ')) {
                if (!line.empty() && !AddWord(word)) return false;
            }
            if (&line != &lines.back() && !NewLine()) return false;
        }
        return true;
    }

    void EndWithEllipsis() {
        TrimEnd(text);
        const std::size_t lineStart = text.rfind('\n') + 1;
        const auto lastLine = [&] { return text.substr(lineStart); };
        while (text.size() > lineStart && _measure(lastLine().append(StringHelper::Ellipsis)) > _maxWidth) {
            text.resize(text.size() - SplitCharacters(lastLine()).back().size());
            while (text.size() > lineStart && text.back() == ' ') text.pop_back();
        }
        text += StringHelper::Ellipsis;
    }

    std::string text;

private:
    bool NewLine() {
        if (_linesLeft <= 0) return false;
        --_linesLeft;
        text += '\n';
        _used = 0.0f;
        return true;
    }

    bool AddWord(std::string_view word) {
        const float width = _measure(word);
        const bool fits = _used + width < _maxWidth;
        if (!fits && (width >= _maxWidth || !NewLine())) return AddInPieces(word);
        text.append(word).append(" ");
        _used += width + _blankWidth;
        return true;
    }

    bool AddInPieces(std::string_view word) {
        std::string piece;
        for (const std::string_view character : SplitCharacters(word)) {
            const bool isLineEmpty = piece.empty() && _used == 0.0f;
            if (!isLineEmpty && _used + _measure(std::string(piece).append(character)) >= _maxWidth) {
                if (!NewLine()) return false;
                piece.clear();
            }
            piece += character;
            text += character;
        }
        text += ' ';
        _used += _measure(piece) + _blankWidth;
        return true;
    }

    const std::function<float(std::string_view)>& _measure;
    float _maxWidth;
    float _blankWidth;
    int _linesLeft;
    float _used = 0.0f;
};

}  // namespace

std::string StringHelper::ReverseString(std::string_view text) {
    std::vector<std::string_view> characters = SplitCharacters(text);
    std::ranges::reverse(characters);
    return Implode(characters, "");
}

std::string StringHelper::WrapWord(std::string_view text, int width) {
    if (width < 1 || text.empty()) return std::string(text);
    if (text.ends_with('\n')) text.remove_suffix(1);
    std::string wrapped;
    for (const std::string_view paragraph : engine::text::Split(text, '\n')) {
        const std::vector<std::string_view> characters = SplitCharacters(paragraph);
        Characters rest = characters;
        do {
            const std::size_t length = LineLength(rest, width);
            wrapped += Implode(rest.first(length), "") + '\n';
            rest = rest.subspan(length);
            while (!rest.empty() && IsBlank(rest.front())) rest = rest.subspan(1);
        } while (!rest.empty());
    }
    return wrapped;
}

int StringHelper::BreakLine(std::string_view text, int pos, int max) {
    const std::vector<std::string_view> characters = SplitCharacters(text);
    return static_cast<int>(
        LineLength(Characters(characters).subspan(std::min<std::size_t>(pos, characters.size())), max));
}

std::string StringHelper::WrapMeasured(std::string_view text, const std::function<float(std::string_view)>& measure,
                                       float maxLineWidth, int maxLines, bool appendEllipsisWhenOverflow) {
    LineFiller filler(measure, maxLineWidth, maxLines);
    const bool fits = filler.AddText(text.substr(0, text.find_last_not_of(kBlanks) + 1));
    if (!fits && appendEllipsisWhenOverflow) filler.EndWithEllipsis();
    TrimEnd(filler.text);
    return std::move(filler.text);
}

std::string ColorHexConverter::ColorToHex(engine::Color color) {
    const auto bytes = engine::Color32::From(color);
    return fmt::format("{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b);
}

engine::Color ColorHexConverter::HexToColor(std::string_view hex) {
    const auto color = hex.size() < 6 ? std::nullopt : engine::Color::FromHex(fmt::format("#{}", hex.substr(0, 6)));
    if (!color) throw std::invalid_argument(fmt::format("\"{}\" does not start with six hexadecimal digits", hex));
    return *color;
}

}  // namespace kestrelfall
