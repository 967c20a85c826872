#pragma once

#include <string>
#include <string_view>

/// The player's preferences and small flags, in the data folder. A key holds one kind of value: read as another kind,
/// it gives the default. Changes are written a second after the first of them, and at shutdown.
namespace engine::settings {

int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
std::string GetString(std::string_view key, std::string_view defaultValue = {});

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);

bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
/// Every key, the game's and any other.
void DeleteAll();

/// Writes now; false, after an error in the log, if that failed.
bool Save();

}  // namespace engine::settings
