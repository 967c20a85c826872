/*
 * Checks the audio manager by what can be heard: clips are started through its static calls, the
 * world is run for a while, and the list of audible clips is compared. Music moves between two
 * sources that fade against each other, ordinary sounds share a source, and positioned sounds take
 * theirs from a pool with a limit. Clips of 60 seconds outlast every test, so one that falls
 * silent was stopped, while the short ones are meant to run out.
 */
#include "framework/services/audio_manager.h"

#include "engine/core/clock.h"
#include "engine/scene/assets.h"
#include "framework/services/audio_components.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::AudioClip;
using testing::ElementsAre;
using testing::SizeIs;

class AudioManagerTest : public support::WorldTest {
protected:
    static AudioClip* Clip(float length) {
        AudioClip& clip = engine::assets::Create<AudioClip>();
        clip.length = length;
        return &clip;
    }

    // One entry for each sounding source, so a clip played twice is listed twice.
    static std::vector<const AudioClip*> Heard() {
        std::vector<engine::AudibleSound> sounds;
        engine::ListAudibleSounds(sounds);
        std::vector<const AudioClip*> clips;
        for (const engine::AudibleSound& sound : sounds) clips.push_back(sound.clip);
        return clips;
    }

    // The manager must be there before a test body makes the first static call.
    AudioManager& manager = *world.Spawn("Core/AudioManager").Get<AudioManager>();
    AudioClip* const a = Clip(60.0f);
    AudioClip* const b = Clip(60.0f);
};

TEST_F(AudioManagerTest, CrossFadesAlternateBetweenTheSourcesEvenWhilePaused) {
    engine::Clock::setTimeScale(0.0f);
    AudioManager::CrossFadeMusic(a, 1.0f);
    // Asking again for the clip that plays must neither switch sources nor count as a fade in
    // progress. Otherwise the request for `b` below would be dropped, or would land on source 0.
    AudioManager::CrossFadeMusic(a, 1.0f);
    for (const auto& [clip, source] : {std::pair(b, 1), std::pair(a, 0), std::pair(b, 1)}) {
        AudioManager::CrossFadeMusic(clip, 1.0f);
        AudioManager::CrossFadeMusic(Clip(60.0f), 1.0f);  // Dropped.
        world.Run(0.5f);
        EXPECT_THAT(Heard(), SizeIs(2));
        // One source loses what the other gains, so halfway through they stand near 0.4 each and
        // the sum stays at the music volume of 0.8.
        EXPECT_NEAR(manager.musicSources[0]->volume + manager.musicSources[1]->volume, 0.8f, 1e-4f);
        world.Run(0.6f);
        EXPECT_THAT(Heard(), ElementsAre(clip));
        EXPECT_EQ(manager.currentMusicSource(), manager.musicSources[source].get());
    }
    // Fading to null ends in silence but leaves the chosen volume as it was.
    AudioManager::CrossFadeMusic(nullptr, 1.0f);
    world.Run(1.1f);
    EXPECT_THAT(Heard(), ElementsAre());
    EXPECT_EQ(AudioManager::musicVolume(), 0.8f);
}

TEST_F(AudioManagerTest, ASceneChoosesItsMusicAndTheSettingsItsVolume) {
    world.Add<BackgroundMusicController>([&](auto& controller) { controller.musicClip = Clip(1.0f); });
    GameSettingsManager::Set(GameSettings::Field::MusicVolume, 0.3f);
    world.Run(2.0f);
    // The clip lasts one second and two have passed, so the music must have looped.
    EXPECT_THAT(Heard(), SizeIs(1));

    AudioManager::FadeOutMusic(0.5f);
    world.Run(0.6f);
    EXPECT_THAT(Heard(), ElementsAre());
    // The fade worked on the source alone. The volume from the settings has to survive it, or the
    // next music would start silent.
    EXPECT_EQ(AudioManager::musicVolume(), 0.3f);
    EXPECT_EQ(AudioManager::soundVolume(), 0.8f);
}

TEST_F(AudioManagerTest, ASoundCutsTheLastAndAOneShotOverlapsIt) {
    AudioManager::PlaySound(a);
    AudioManager::PlaySound(b);
    AudioManager::PlaySoundOneShot(a);
    // An unknown name costs a warning and must not cut off `b`.
    AudioManager::PlaySound("No/Such");
    EXPECT_THAT(Heard(), ElementsAre(b, a));
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre("Cannot find the sound clip named No/Such"));
}

TEST_F(AudioManagerTest, PositionedSourcesAreCappedReusedAndMayGoWithTheirScene) {
    AudioManager::PlaySoundAtPoint(Clip(0.1f), {});
    for (int count = 0; count < 16; ++count) AudioManager::PlaySoundAtPoint(a, {});
    // That was 17 requests: the short clip and 15 of the long ones play, and the last is turned
    // away at the limit of 16.
    EXPECT_THAT(Heard(), SizeIs(16));
    world.Run(0.2f);
    AudioManager::PlaySoundAtPoint(b, {});
    EXPECT_EQ(Heard().back(), b);
    // The short clip has ended and `b` took over its source, so there are still 16 positioned ones
    // beside three others.
    EXPECT_THAT(engine::FindAllInScenes<engine::AudioSource>(), SizeIs(3 + 16));

    world.AddFile("scenes/Empty.json", "{}");
    world.LoadScene("Empty");
    AudioManager::PlaySoundAtPoint(a, {});
    // The 15 sources that never went back to the pool have gone with the old scene. The one that
    // `b` reused stays.
    EXPECT_THAT(Heard(), ElementsAre(b, a));  // A source that has once been pooled lasts as the manager does.
}

}  // namespace
}  // namespace kestrelfall
