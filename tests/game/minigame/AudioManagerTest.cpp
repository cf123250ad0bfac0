// Volume steps apply only when the result stays within 0..1; losing stops the music.
#include "game/minigame/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using game::minigame::AudioManager;

TEST(AudioManager, VolumeStepsStayWithinZeroAndOne) {
    Runtime rt;
    SceneObject& o = rt.createObject("Audio");
    auto& audio = o.addComponent<AudioManager>();
    auto& fx = o.createChild("Sound").addComponent<AudioSource>();
    auto& music = o.createChild("Music").addComponent<AudioSource>();
    audio.soundSource = &fx;
    audio.musicSource = &music;
    // A step whose result leaves the range is dropped whole, not clamped: 0.7 + 0.5 = 1.2 leaves
    // 0.7, and 0.2 - 0.3 leaves 0.2. Both ends count as inside, so 0.7 + 0.3 gives 1.0 and 0.2 -
    // 0.2 gives 0.
    const struct {
        float from, step, to;
    } cases[] = {{0.7f, 0.5f, 0.7f},
                 {0.7f, -0.2f, 0.5f},
                 {0.7f, 0.3f, 1.0f},
                 {0.2f, -0.3f, 0.2f},
                 {0.2f, -0.2f, 0.0f}};
    for (const auto& c : cases) {
        // The start volume is set again for each row, so no row builds on the result of the one
        // before.
        fx.setVolume(c.from);
        audio.SetSoundFxVolume(c.step);
        EXPECT_NEAR(fx.volume(), c.to, 1e-6f) << c.from << " + " << c.step;
        music.setVolume(c.from);
        audio.SetSoundMusicVolume(c.step);
        EXPECT_NEAR(music.volume(), c.to, 1e-6f) << "music " << c.from << " + " << c.step;
    }

    audio.gameMusic = AudioClip::create("Music", 1, 8000, std::vector<float>(8000, 0.1f));
    audio.loseSound = AudioClip::create("Lose", 1, 8000, std::vector<float>(800, 0.1f));
    // No frame is stepped from here on, so starting and stopping must take effect within the calls
    // themselves.
    audio.PlayGameMusic();
    ASSERT_TRUE(music.isPlaying());
    audio.PlayLoseSound();
    EXPECT_FALSE(music.isPlaying()) << "and nothing starts it again";
    EXPECT_EQ(fx.clip(), audio.loseSound);
    EXPECT_TRUE(fx.isPlaying());
}
