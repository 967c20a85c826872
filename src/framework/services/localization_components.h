#pragma once

#include "engine/scene/component.h"
#include "framework/services/localization_manager.h"

namespace engine {
class Text;
}

namespace kestrelfall {

/// Sets the language as its scene starts: the player's stored choice, or a fixed one.
class LocalizationSettingsInitializer : public engine::Component {
public:
    bool overrideLanguageSetting = false;
    std::string language{LocalizationManager::DefaultLanguage};

    void OnCreate() override;
};

/// Keeps a label in the current language. Where that lacks the key, the label stays as it is.
class UITextLocalizer : public engine::Component {
public:
    std::string key;
    engine::Ref<engine::Text> targetText;  ///< Without it, the one on this node.

    void UpdateText();

    void OnCreate() override;
};

}  // namespace kestrelfall
