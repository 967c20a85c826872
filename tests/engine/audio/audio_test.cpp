/*
 * Plays a half-second test tone in a test world and checks how long it sounds, how many sounds
 * overlap and how loud each ear hears them. Heard asks the engine for the sounds audible at that
 * moment, so gains and counts are checked without listening to any output. The tests share one
 * source, whose clip the fixture loads.
 */
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace engine {
namespace {

class AudioTest : public support::WorldTest {
protected:
    AudioTest() {
        // The folder must be mounted before the load can find the tone. The source already exists
        // here, as members are initialised before the constructor's body runs.
        assets::Mount(assets::ShippedFolder() / "../tests/engine/audio/data");
        source.clip = assets::Load<AudioClip>("art/Tone");
    }

    std::vector<AudibleSound> Heard() {
        std::vector<AudibleSound> sounds;
        ListAudibleSounds(sounds);
        return sounds;
    }

    AudioSource& source = world.Add<AudioSource>();
};

TEST_F(AudioTest, AClipKnowsItsLengthAndRefusesBrokenBytes) {
    EXPECT_FLOAT_EQ(source.clip->length, 0.5f);
    const std::string& whole = *source.clip->bytes;
    // The last size drops a single byte, so a clip that is merely cut short is refused as well.
    for (const std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{40}, whole.size() - 1}) {
        EXPECT_THROW(AudioClip::FromOgg(whole.substr(0, size)), DataError) << size;
    }
}

TEST_F(AudioTest, ASourcePlaysForItsClipsLengthOfUnscaledTime) {
    Clock::setTimeScale(0.0f);
    for (const auto& [pitch, seconds] : {std::pair(1.0f, 0.5f), std::pair(2.0f, 0.25f)}) {
        source.pitch = pitch;
        source.Play();
        world.Run(seconds - 0.02f);
        source.Pause();
        world.Run(1.0f);
        EXPECT_FALSE(source.isPlaying());
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        // Play after Pause must resume: 0.02 s were left and 0.04 s pass. A restart would still be
        // playing here.
        world.Run(0.04f);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(AudioTest, PlayCutsTheClipWhileOneShotsOverlapAndNeverLoop) {
    source.loop = true;
    for (int repeat = 0; repeat < 2; ++repeat) {
        source.Play();
        source.PlayOneShot(source.clip.get());
    }
    // The second Play replaces the first, while both one-shots stay: 1 + 2 = 3. Later only the
    // looping clip is left.
    EXPECT_EQ(Heard().size(), 3);
    world.Run(2.0f);
    EXPECT_EQ(Heard().size(), 1);
    source.node().SetActive(false);
    source.Play();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioTest, APositionedSoundFadesWithDistanceAndPans) {
    world.Add<AudioListener>().node().setRotation(FromEuler(0, 180, 0));
    source.spatialBlend = 1.0f;
    source.volume = 0.5f;
    source.Play();
    // The listener faces backwards, so a sound at +x is on its left, the first gain. Directly
    // behind it, at 30, both ears get a quarter of the volume 0.5, and at 50 nothing is left. No
    // time passes between the cases, so the clip is still playing.
    const std::pair<Vec3, Vec2> cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}}, {{10, 0, 0}, {0.5f, 0.1f}}, {{0, 0, 30}, {0.125f, 0.125f}}, {{0, 50, 0}, {0, 0}}};
    for (const auto& [position, gain] : cases) {
        source.node().setPosition(position);
        EXPECT_THAT(Heard().front().gain, support::IsNear(gain));
    }
}

}  // namespace
}  // namespace engine
