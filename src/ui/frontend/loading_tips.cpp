/*
 * Fills the loading screen with a randomly chosen tip, character name and pictures, and tilts the
 * character picture with the device's accelerometer. Each time the view on the same node starts
 * showing, a set of tips is drawn, then a tip from it, then the character to show beside it. The
 * tilt runs separately every frame and needs the resting position that was read at creation. A
 * second, independent panel shows information and connection messages, and can end the game.
 */
#include "ui/frontend/loading_tips.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/input/input.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "framework/views/view_controller.h"

namespace kestrelfall {

ENGINE_TYPE(TipData, engine::Asset) { ENGINE_FIELDS(Type, Tips); }
ENGINE_TYPE(LoadingTipsManager::TipReference) { ENGINE_FIELDS(Name, Pillar, Characters); }
ENGINE_TYPE(LoadingTipsManager, engine::Component) {
    ENGINE_FIELDS(characterDatabase, tipsData, characterImage, pillarImage, tipText, nameText, enableCharacterMotion,
                  accelerationSpped, clampTilt);
    type.Method("RandomChangeTip", &LoadingTipsManager::RandomChangeTip);
}
ENGINE_TYPE(PreviewLoadingTips, engine::Component) {}
ENGINE_TYPE(ShowInfoPanel, engine::Component) {
    ENGINE_FIELDS(infoText, pingText, event, event2);
    type.Method("ShowText", &ShowInfoPanel::ShowText);
    type.Method("Quit", &ShowInfoPanel::Quit);
}

namespace {

engine::Random& random() { return engine::Random::cosmetic(); }

}  // namespace

void LoadingTipsManager::OnCreate() {
    // The offset laid out in the scene is read once here, before any motion, because OnFrame
    // clamps around it.
    if (characterImage) {
        _characterImageTransform = characterImage->node().Get<engine::Widget>();
        if (_characterImageTransform) _defaultPos = _characterImageTransform->offset();
    }
    if (auto* view = node().Get<ViewController>()) {
        // Removing before adding keeps this to one registration, so a showing draws one tip even
        // if OnCreate runs again.
        view->ViewStartShowingEvent.Remove(this, &LoadingTipsManager::RandomChangeTip);
        view->ViewStartShowingEvent.Add(this, &LoadingTipsManager::RandomChangeTip);
    }
}

void LoadingTipsManager::RandomChangeTip() {
    if (tipsData.empty()) {
        engine::log::Error("No references tip files found in [LoadingTipsManager] Tips Data");
        return;
    }
    // The set is drawn first and the tip second, so tips in small sets come up more often. With
    // one set of 2 tips and one of 10, each tip of the first has a 1 in 4 chance, each of the
    // second 1 in 20.
    const TipData* data = tipsData[random().Range(0, static_cast<int>(tipsData.size()))].get();
    if (!data || data->Tips.empty()) {
        engine::log::Error("No tips is inserted");
        return;
    }
    const std::string& tip = data->Tips[random().Range(0, static_cast<int>(data->Tips.size()))];
    ChangeTip(*data, GetCharacterType(*data), tip);
}

TipType LoadingTipsManager::GetCharacterType(const TipData& selectedData) const {
    if (selectedData.Type != TipType::GENERAL) return selectedData.Type;
    // A general tip borrows a random character. The range starts at 1 to pass over GENERAL, and
    // its end is exclusive: six entries give 1 to 6, TOVO to GORM. This relies on the database's
    // keys running from 1 without gaps.
    return static_cast<TipType>(random().Range(1, static_cast<int>(characterDatabase.size()) + 1));
}

void LoadingTipsManager::ChangeTip(const TipData&, TipType selectedCharacter, const std::string& selectedTip) {
    // The tip is set before the lookup, so it appears even when the character is unknown; the name
    // and pictures then stay as they were.
    if (tipText) tipText->setText(selectedTip);
    const TipReference* character = characterDatabase.Find(selectedCharacter);
    if (!character) {
        engine::log::Warning("The loading tips know no character {}", engine::EnumName(selectedCharacter));
        return;
    }
    if (nameText) nameText->setText(character->Name);
    if (pillarImage) pillarImage->sprite = character->Pillar;
    if (characterImage && !character->Characters.empty()) {
        characterImage->sprite =
            character->Characters[random().Range(0, static_cast<int>(character->Characters.size()))];
    }
}

void LoadingTipsManager::OnFrame() {
    if (!enableCharacterMotion || !_characterImageTransform) return;
    const engine::Vec3 reading = engine::input::acceleration();
    // A zero vector means no reading has been kept yet. Taking the current one as the previous
    // makes the first difference zero, so the picture doesn't jump at the start.
    if (_lastAcceleration == engine::Vec3(0.0f)) _lastAcceleration = reading;
    _accelerationDirection = reading - _lastAcceleration;
    // Only differences longer than 1 are shortened, so small movements keep their size. At the
    // default speed of 3000 and a frame of 1/60 s, the largest step is 50 units, which the default
    // clamp still holds within 10 of the resting position on each axis.
    if (glm::dot(_accelerationDirection, _accelerationDirection) > 1.0f) {
        _accelerationDirection = glm::normalize(_accelerationDirection);
    }
    _accelerationDirection *= engine::Clock::deltaTime();
    const engine::Vec2 moved = _characterImageTransform->offset() +
                               engine::Vec2(_accelerationDirection.x, _accelerationDirection.y) * accelerationSpped;
    _characterImageTransform->setOffset(glm::clamp(moved, _defaultPos - clampTilt, _defaultPos + clampTilt));
    _lastAcceleration = reading;
}

void ShowInfoPanel::ShowText(const std::string& info) {
    if (infoText) infoText->setText(info);
    event.Raise();
}

void ShowInfoPanel::ShowPingStatus(bool success, DisconnectReason reason) {
    if (pingText)
        pingText->setText(success ? "Success ping" : "U have been disconnect.. This will force close the app..");
    event2.Raise();
    // Other failures only change the text and raise the event; the game goes on running.
    if (!success && reason == DisconnectReason::OpenInOtherDevice) Start(QuitLater());
}

engine::Routine ShowInfoPanel::QuitLater() {
    co_await engine::Seconds(2.0f);
    engine::log::Info("Shutting Down");
    Quit();
}

void ShowInfoPanel::Quit() { engine::application::Quit(); }

void ShowInfoPanel::OnDisable() {
    if (infoText) infoText->setText("");
}

}  // namespace kestrelfall
