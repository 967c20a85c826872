/*
 * Checks the loading screen's tips component, spawned from its shipped art, and the quit that a
 * ping panel can force. The tip tests swap the component's tip list, ask for a new tip and compare
 * the shown text and sprites with the component's own character table, so they follow the shipped
 * data. The drift test feeds accelerometer readings to the device layer and steps the world. The
 * ping test runs the world up to and past a delayed quit.
 */
#include <set>

#include "engine/core/text.h"
#include "engine/graphics/sprite.h"
#include "engine/input/devices.h"
#include "engine/scene/application.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "support/test_world.h"
#include "ui/frontend/loading_tips.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;

class LoadingTipsTest : public support::WorldTest {
protected:
    // Spawns again on every call, so a test calls this once and keeps the reference.
    LoadingTipsManager& Curtain() { return *world.Spawn("art/ui/SceneTransition").Get<LoadingTipsManager>(); }
    static std::string Shown(const engine::Text* text) { return std::string(text->text()); }
};

TEST_F(LoadingTipsTest, TheShippedCurtainKnowsTheSixCharactersAndAGeneralSetAndOneSetEach) {
    LoadingTipsManager& tips = Curtain();
    std::vector<TipType> keys;
    for (const auto& [type, reference] : tips.characterDatabase) {
        keys.push_back(type);
        EXPECT_TRUE(reference.Pillar && !reference.Characters.empty()) << reference.Name;
    }
    EXPECT_THAT(
        keys, ElementsAre(TipType::TOVO, TipType::SEREL, TipType::KOVI, TipType::JARO, TipType::VESSA, TipType::GORM));
    std::vector<TipType> sets;
    for (const auto& data : tips.tipsData) sets.push_back(data->Type);
    // The order counts as well as the content: the next test picks the general set by index 0 and
    // Vessa's by index 5.
    EXPECT_THAT(sets, ElementsAre(TipType::GENERAL, TipType::TOVO, TipType::SEREL, TipType::KOVI, TipType::JARO,
                                  TipType::VESSA, TipType::GORM));
}

TEST_F(LoadingTipsTest, AGeneralTipShowsAnyCharacterAndACharactersTipAlwaysThatOne) {
    LoadingTipsManager& tips = Curtain();
    // A copy, because the loop below overwrites the component's list with a single set.
    const auto all = tips.tipsData;
    for (const bool isGeneral : {true, false}) {
        SCOPED_TRACE(isGeneral ? "general" : "Vessa's");
        tips.tipsData = {all[isGeneral ? 0 : 5]};
        std::set<std::string> names;
        // If the draw is uniform, sixty tries miss at least one of six characters about once in
        // ten thousand runs, as 6 * (5/6)^60 is roughly 0.0001.
        for (int draw = 0; draw < 60; ++draw) {
            tips.RandomChangeTip();
            names.insert(Shown(tips.nameText.get()));
            const auto& set = tips.tipsData[0]->Tips;
            EXPECT_NE(std::ranges::find(set, Shown(tips.tipText.get())), set.end());
            // Turns the shown name back into its key: "Vessa" becomes "VESSA" and parses as
            // TipType::VESSA. Display names must therefore match the enumerators apart from case.
            const auto* reference = tips.characterDatabase.Find(
                *engine::ParseEnum<TipType>(engine::text::ToUpper(Shown(tips.nameText.get()))));
            EXPECT_EQ(tips.pillarImage->sprite.get(), reference->Pillar.get());
            EXPECT_EQ(tips.characterImage->sprite.get(), reference->Characters[0].get());
        }
        if (isGeneral) {
            EXPECT_EQ(names.size(), 6u);
        } else {
            EXPECT_THAT(names, ElementsAre("Vessa"));
        }
    }
}

TEST_F(LoadingTipsTest, WithoutTipsTheDisplayStaysAsItWas) {
    LoadingTipsManager& tips = Curtain();
    tips.RandomChangeTip();
    const std::string before = Shown(tips.tipText.get());
    tips.tipsData.clear();
    tips.RandomChangeTip();
    EXPECT_EQ(Shown(tips.tipText.get()), before);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("No references tip files found in [LoadingTipsManager] Tips Data"));

    // A set without tips is a different case from a list without sets: it gets past the first
    // check and logs its own error.
    TipData empty;
    tips.tipsData = {engine::Ref<TipData>(&empty)};
    tips.RandomChangeTip();
    EXPECT_EQ(Shown(tips.tipText.get()), before);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("No tips is inserted"));
}

TEST_F(LoadingTipsTest, TheCharacterDriftsWithAShakeButNeverFurtherThanTheClamp) {
    LoadingTipsManager& tips = Curtain();
    auto& picture = *tips.characterImage->node().Get<engine::Widget>();
    const engine::Vec2 start = picture.offset();
    world.Step();
    engine::Vec2 furthest{};
    for (int frame = 0; frame < 40; ++frame) {
        // The sign flips every frame, so the reading jumps by 12 on both axes. A constant reading
        // would not do, as the end of this test shows.
        engine::devices::ReportAcceleration(frame % 2 ? engine::Vec3(6, -6, 0) : engine::Vec3(-6, 6, 0));
        world.Step();
        // Keeps the largest distance per axis over all frames, since the picture may have swung
        // back by the last one.
        furthest = glm::max(furthest, glm::abs(picture.offset() - start));
    }
    // Without this lower bound a picture that never moves would pass both limits below.
    EXPECT_GT(furthest.x, 5.0f) << "it moves";
    EXPECT_LE(furthest.x, 10.0f);
    EXPECT_LE(furthest.y, 10.0f);

    engine::devices::ReportAcceleration(engine::Vec3(0.3f, 0.1f, -1));
    // This step takes in the change from the last shake; only after it is the tilt steady.
    world.Step();
    const engine::Vec2 held = picture.offset();
    world.Run(0.5f);
    EXPECT_EQ(picture.offset(), held) << "a steady tilt moves nothing";
}

TEST_F(LoadingTipsTest, APingFailureFromAnotherDeviceQuitsTwoSecondsLaterAndOthersOnlySaySo) {
    auto& panel = world.Add<ShowInfoPanel>();
    panel.pingText = panel.node().Add<engine::Text>();
    panel.ShowPingStatus(false, DisconnectReason::Offline);
    // Longer than the two-second delay, so a quit started by this reason would show by now.
    world.Run(2.5f);
    EXPECT_EQ(Shown(panel.pingText.get()), "U have been disconnect.. This will force close the app..");
    EXPECT_FALSE(engine::application::quitStatus());

    panel.ShowPingStatus(false, DisconnectReason::OpenInOtherDevice);
    // 1.8 seconds fall short of the delay, and the further 0.4 make 2.2, just past it.
    world.Run(1.8f);
    EXPECT_FALSE(engine::application::quitStatus());
    world.Run(0.4f);
    EXPECT_TRUE(engine::application::quitStatus());
}

}  // namespace
}  // namespace kestrelfall
