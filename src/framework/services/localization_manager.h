#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class TextAsset;
}

/// The translations of the CSV tables under resources/LocalizationData, read on first use.
namespace kestrelfall::LocalizationManager {

inline constexpr std::string_view DefaultLanguage = "English";
inline constexpr std::string_view LocalizationDataInResources = "LocalizationData";
inline constexpr std::string_view KeyHeader = "Key";

/// Texts by language, then by key.
using Table = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

engine::Event<const std::string&>& LanguageChangedEvent();

/// In the order in which they were first met.
std::vector<std::string>& languages();
Table& localizationTable();
/// Writing this tells nobody; `ChangeLanguage` does.
std::string& currentLanguage();

/// Reads the tables afresh, and changes to the default language.
void Initialize();
/// These merge one more table; its texts replace earlier ones.
void LoadLocalizationData(const engine::TextAsset& dataAsset);
void LoadLocalizationData(std::string_view dataPathInResources);

void AddLanguage(std::string_view language);
bool HasLanguage(std::string_view language);
/// Ignores a language that is unknown or current.
void ChangeLanguage(std::string_view language);

bool HasKey(std::string_view key, std::string_view language = currentLanguage());
/// The key itself when the language has no text for it.
std::string Localize(std::string_view key, std::string_view language = currentLanguage());

}  // namespace kestrelfall::LocalizationManager
