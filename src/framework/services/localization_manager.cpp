/*
 * Holds the translations in one global state and answers lookups from it. The accessors go through
 * `Loaded`, which reads the CSV assets on first use; each asset is parsed into rows, and its cells
 * are merged into the table by language and key. Changing the language stores the new name and
 * then raises the event, on which listeners fetch their texts again.
 */
#include "framework/services/localization_manager.h"

#include <csv.h>

#include <algorithm>
#include <span>

#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/scene/assets.h"

namespace kestrelfall::LocalizationManager {
namespace {

using Row = std::vector<std::string>;

struct State {
    engine::Event<const std::string&> languageChanged;
    std::vector<std::string> languages;
    Table table;
    std::string currentLanguage;
    bool isInitialized = false;
};
engine::Global<State> state;

State& Loaded() {
    if (!state->isInitialized) Initialize();
    return *state;
}

// Turns each kind of line break into "\r\n". A "\r\n" pair is stepped over as one, so it gives one
// break and not two; "a\nb" becomes "a\r\nb".
std::string WithFullLineBreaks(std::string_view cell) {
    std::string text;
    for (std::size_t at = 0; at < cell.size(); ++at) {
        if (cell.substr(at).starts_with("\r\n")) ++at;
        text += cell[at] == '\r' || cell[at] == '\n' ? "\r\n" : cell.substr(at, 1);
    }
    return text;
}

/// No row is empty: blank lines are left out.
std::vector<Row> ParseCsv(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // Spreadsheets write one.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    const auto onCell = [](void* bytes, std::size_t size, void* rows) {
        static_cast<std::vector<Row>*>(rows)->back().push_back(WithFullLineBreaks({static_cast<char*>(bytes), size}));
    };
    const auto onRowEnd = [](int, void* rows) { static_cast<std::vector<Row>*>(rows)->emplace_back(); };

    // Starts with one row because `onCell` appends to the last one. Each row end opens another,
    // which leaves an empty row after the final line for the erase below.
    std::vector<Row> rows(1);
    csv_parser parser;
    csv_init(&parser, 0);
    csv_set_space_func(&parser, [](unsigned char) { return 0; });  // So that no cell is trimmed.
    csv_parse(&parser, text.data(), text.size(), onCell, onRowEnd, &rows);
    // Delivers the last cell and row when the text does not end in a line break.
    csv_fini(&parser, onCell, onRowEnd, &rows);
    csv_free(&parser);
    std::erase(rows, Row());
    return rows;
}

// Null when either the language or the key is absent. An empty text is still found.
const std::string* Find(std::string_view key, std::string_view language) {
    const auto texts = localizationTable().find(language);
    if (texts == localizationTable().end()) return nullptr;
    const auto text = texts->second.find(key);
    return text == texts->second.end() ? nullptr : &text->second;
}

}  // namespace

engine::Event<const std::string&>& LanguageChangedEvent() { return Loaded().languageChanged; }
std::vector<std::string>& languages() { return Loaded().languages; }
Table& localizationTable() { return Loaded().table; }
std::string& currentLanguage() { return Loaded().currentLanguage; }

void Initialize() {
    // Set before anything is loaded: the calls below use accessors that go through `Loaded`, which
    // would otherwise start `Initialize` again without end.
    state->isInitialized = true;
    state->languages.clear();
    state->table.clear();
    for (const auto* table : engine::assets::LoadAll<engine::TextAsset>(LocalizationDataInResources)) {
        LoadLocalizationData(*table);
    }
    // Makes the default known even if no table has a column for it, as `ChangeLanguage` refuses
    // unknown names.
    AddLanguage(DefaultLanguage);
    ChangeLanguage(DefaultLanguage);
}

void LoadLocalizationData(const engine::TextAsset& dataAsset) {
    const std::vector<Row> rows = ParseCsv(dataAsset.text);
    if (rows.empty() || rows[0].size() < 2) return;
    const Row& header = rows[0];
    if (header[0] != KeyHeader) return engine::log::Warning("The header of first column should be: Key");

    for (const std::string& language : std::span(header).subspan(1)) AddLanguage(language);
    for (const Row& row : std::span(rows).subspan(1)) {
        if (row[0].empty()) continue;
        // A short row leaves its missing languages untouched, and cells beyond the header are
        // dropped. With the header Key,English,French, the row hi,Hello writes column 1 only.
        for (std::size_t column = 1; column < std::min(row.size(), header.size()); ++column) {
            if (!header[column].empty()) localizationTable()[header[column]][row[0]] = row[column];
        }
    }
}

void LoadLocalizationData(std::string_view dataPathInResources) {
    if (const auto* table = engine::assets::Load<engine::TextAsset>(dataPathInResources)) LoadLocalizationData(*table);
}

void AddLanguage(std::string_view language) {
    if (language.empty() || HasLanguage(language)) return;
    // `emplace_back` returns the new name, which becomes the key of an empty set of texts.
    localizationTable().try_emplace(languages().emplace_back(language));
}

bool HasLanguage(std::string_view language) { return std::ranges::count(languages(), language) > 0; }

void ChangeLanguage(std::string_view language) {
    if (language == currentLanguage() || !HasLanguage(language)) return;
    // Stored before the event, so that listeners calling `Localize` without a language get the new
    // one.
    currentLanguage() = language;
    LanguageChangedEvent().Raise(currentLanguage());
}

bool HasKey(std::string_view key, std::string_view language) { return Find(key, language) != nullptr; }

std::string Localize(std::string_view key, std::string_view language) {
    // `HasKey` asks the table alone; here the language must be listed in `languages()` too.
    const std::string* text = HasLanguage(language) ? Find(key, language) : nullptr;
    return text ? *text : std::string(key);
}

}  // namespace kestrelfall::LocalizationManager
