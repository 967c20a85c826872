/*
 * Connects scenes to the localization manager. One component picks the language when it is
 * created; the other writes the text for its key into a label, then again at each language change.
 * Both may be created in either order, since a label made first is corrected by the event.
 */
#include "framework/services/localization_components.h"

#include "engine/core/registry.h"
#include "engine/widgets/text.h"
#include "framework/helpers/own_component.h"
#include "framework/services/game_settings.h"

namespace kestrelfall {

ENGINE_TYPE(LocalizationSettingsInitializer, engine::Component) {
    type.Field("overrideLanguageSetting", &LocalizationSettingsInitializer::overrideLanguageSetting);
    type.Field("language", &LocalizationSettingsInitializer::language);
    type.Method("ChangeLanguage", [](LocalizationSettingsInitializer&, const std::string& language) {
        LocalizationManager::ChangeLanguage(language);
    });
}

// `ChangeLanguage` ignores a name that no table has introduced, so a stale stored choice leaves
// the current language in force.
void LocalizationSettingsInitializer::OnCreate() {
    LocalizationManager::ChangeLanguage(
        overrideLanguageSetting ? language : GameSettingsManager::Get<std::string>(GameSettings::Field::Language));
}

ENGINE_TYPE(UITextLocalizer, engine::Component) {
    type.Field("key", &UITextLocalizer::key);
    type.Field("targetText", &UITextLocalizer::targetText);
    type.Method("UpdateText", &UITextLocalizer::UpdateText);
}

// With no text to write to, the component never subscribes.
void UITextLocalizer::OnCreate() {
    if (!SetOrOwn(targetText, *this)) return;
    LocalizationManager::LanguageChangedEvent().Add(this, &UITextLocalizer::UpdateText);
    UpdateText();
}

// The target is looked for again because bound data can call this directly, apart from `OnCreate`.
void UITextLocalizer::UpdateText() {
    if (SetOrOwn(targetText, *this) && LocalizationManager::HasKey(key))
        targetText->setText(LocalizationManager::Localize(key));
}

}  // namespace kestrelfall
