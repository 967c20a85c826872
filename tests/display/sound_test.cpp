/*
 * Checks the mixer sample by sample, and the output by what arrives at an audio device. Mixer
 * tests hand a list of sounds to Follow and then Render a few stereo pairs. Output tests choose an
 * SDL audio driver through the environment before the output is constructed.
 */
#include <fstream>
#include <thread>

#include "display/sound_mixer.h"
#include "display/sound_output.h"
#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace display {
namespace {

using testing::Each;
using testing::ElementsAre;
using Samples = SoundMixer::Samples;

Samples Render(SoundMixer& mixer, std::size_t pairs) {
    Samples output(2 * pairs);
    mixer.Render(output);
    return output;
}

TEST(SoundMixerTest, AddsSoundsAtTheirPitchAndGainAndLoopsThem) {
    // Two stereo pairs, (0, 0) and (100, 200). At half pitch the first sound's left side reads 0,
    // 50, 100 and then, blending across the loop, 50, 0, 50. The second adds (0, 0), (100, 100)
    // and ends, which makes the middle pair (150, 100).
    const auto samples = std::make_shared<const Samples>(Samples{0, 0, 100, 200});
    const SoundMixer::Sound sounds[] = {{{.id = 1, .gain = {1, 0}, .pitch = 0.5f, .loop = true}, samples},
                                        {{.id = 2, .gain = {1, 0.5f}}, samples}};
    SoundMixer mixer;
    mixer.Follow(sounds);
    EXPECT_THAT(Render(mixer, 3), ElementsAre(0, 0, 150, 100, 100, 0));
    // Following the same ids again carries the sounds on from where they were; the ended one does
    // not restart.
    mixer.Follow(sounds);
    EXPECT_THAT(Render(mixer, 3), ElementsAre(50, 0, 0, 0, 50, 0));
}

TEST(SoundMixerTest, APileOfSoundsDoesNotWrapAndAStoppedOneFadesOut) {
    const auto samples = std::make_shared<const Samples>(2, 20000);
    std::vector<SoundMixer::Sound> sounds;
    // Five times 20000 is 100000, which would wrap to -31072 in 16 bits.
    for (std::uint64_t id = 1; id < 6; ++id) sounds.push_back({{.id = id, .gain = {1, 1}, .loop = true}, samples});
    SoundMixer mixer;
    mixer.Follow(sounds);
    EXPECT_THAT(Render(mixer, 2), Each(testing::Gt(30000)));

    mixer = {};
    mixer.Follow({sounds.data(), 1});
    mixer.Follow({});
    // The stopped sound fades over the next Render: full gain for the first pair, half for the
    // second.
    EXPECT_THAT(Render(mixer, 2), ElementsAre(20000, 20000, 10000, 10000));
    EXPECT_THAT(Render(mixer, 2), Each(0));
}

class SoundOutputTest : public support::WorldTest {
protected:
    SoundOutputTest() {
        // The clip is looked up by its asset path, so the folder is mounted before the spawn.
        engine::assets::Mount(engine::assets::ShippedFolder() / "../tests/engine/audio/data");
        world.Spawn(R"({"AudioSource": {"clip": "@art/Tone", "loop": true, "volume": 0.5, "playOnEnable": true}})");
    }
    // The environment outlives the test, so the driver choice is taken back.
    ~SoundOutputTest() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SoundOutputTest, StaysSilentWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    SoundOutput output;
    output.Update();
    EXPECT_FALSE(output.isOpen());
}

TEST_F(SoundOutputTest, APlayingSourceReachesTheDevice) {
    const std::filesystem::path recording = world.dataFolder() / "device.raw";
    // SDL's disk driver writes the played samples to a file.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    SoundOutput output;
    ASSERT_TRUE(output.isOpen());
    output.Update();

    int peak = 0;
    std::ifstream stream(recording, std::ios::binary);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int loudSamples = 0; loudSamples < 4000 && std::chrono::steady_clock::now() < deadline;) {
        if (std::int16_t sample = 0; stream.read(reinterpret_cast<char*>(&sample), sizeof(sample))) {
            loudSamples += sample != 0;
            peak = std::max<int>(peak, sample);
        } else {
            // Reaching the end sets the stream's failure bits; without clearing them, later reads
            // would miss what the device appends.
            stream.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The source's volume of 0.5 halves that again, to 8191.
    EXPECT_NEAR(peak, 32767 / 4, 1000);  // The tone is at half of full scale.
}

}  // namespace
}  // namespace display
