/*
 * Masks chosen members by scanning the raw characters without building a JSON tree. The main loop
 * hops from one quoted string to the next and, where a colon follows a listed name, swaps the
 * value after it for the mask. The helpers each take an index and return the one just past what
 * they skip, at most the end of the text.
 */
#include "engine/core/json_mask.h"

#include <algorithm>

namespace engine {
namespace {

bool IsBlank(char character) { return character == ' ' || character == '\t' || character == '\n' || character == '\r'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

/// Past the closing quote of the string that opens at `at`, or the end of a text that stops inside it.
std::size_t SkipString(std::string_view text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            // Steps over the escaped character too, so that \" does not end the string.
            ++at;
        } else if (text[at] == '"') {
            return at + 1;
        }
    }
    return text.size();
}

/// Past the value that starts at `at`: a string, a whole object or list, or a bare word.
std::size_t SkipValue(std::string_view text, std::size_t at) {
    if (at >= text.size()) return at;
    if (text[at] == '"') return SkipString(text, at);
    if (text[at] == '{' || text[at] == '[') {
        int depth = 0;
        while (at < text.size()) {
            const char character = text[at];
            // Strings are skipped whole, so a bracket inside one does not count towards the depth.
            if (character == '"') {
                at = SkipString(text, at);
                continue;
            }
            if (character == '{' || character == '[') ++depth;
            if ((character == '}' || character == ']') && --depth == 0) return at + 1;
            ++at;
        }
        return at;
    }
    while (at < text.size() && !IsBlank(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
    return at;
}

}  // namespace

std::string MaskJsonMembers(std::string_view json, std::span<const std::string_view> names, std::string_view mask) {
    std::string masked;
    masked.reserve(json.size());
    std::size_t copied = 0;
    for (std::size_t at = 0; at < json.size();) {
        if (json[at] != '"') {
            ++at;
            continue;
        }
        const std::size_t end = SkipString(json, at);
        // Drops both quotes: for "ab" opening at 0, `end` is 4 and the length 2.
        const std::string_view key = json.substr(at + 1, end > at + 1 ? end - at - 2 : 0);
        const std::size_t colon = SkipBlanks(json, end);
        if (colon >= json.size() || json[colon] != ':' || std::ranges::find(names, key) == names.end()) {
            // Resumes right after this string, not after its value, so that members nested inside
            // are still examined.
            at = end;
            continue;
        }
        const std::size_t value = SkipBlanks(json, colon + 1);
        masked.append(json.substr(copied, value - copied)).append(mask);
        // Both indices jump past the old value, so it is neither copied nor scanned.
        at = copied = SkipValue(json, value);
    }
    return masked.append(json.substr(copied));
}

}  // namespace engine
