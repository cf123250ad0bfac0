#include "AudioTestClips.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using audiotest::constant;
using audiotest::ramp;

namespace {

constexpr float kFrame = 1.0f / 60;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& makeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
        AudioSource* s;
        {
            Runtime::ActivationBatch batch(rt);
            s = &rt.createObject("Speaker").addComponent<AudioSource>();
            s->setAutoPlay(false);
            s->setClip(std::move(clip));
            s->setLoop(loop);
        }
        return *s;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }

    Runtime rt;
};

TEST_F(AudioSourceTest, ReportsPositionAndStopsAtTheEndOfTheClip) {
    AudioSource& s = makeSource(constant(0.5f, 22050, 22050)); // one second at 22.05 kHz
    s.play();
    steps(30);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
    EXPECT_NEAR(s.timeSamples(), 11025, 2);

    steps(29);
    EXPECT_TRUE(s.isPlaying());
    steps(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(rt.service<AudioMixer>().activeSourceCount(), 0);
}

TEST_F(AudioSourceTest, FollowsRealTimeAndHoldsWhilePaused) {
    AudioSource& s = makeSource(constant(0.5f, 48000 * 4));
    s.play();
    rt.time().timeScale = 0; // a frozen game still hears its music
    steps(60);
    EXPECT_NEAR(s.time(), 1.0f, 1e-3f);

    s.pause();
    EXPECT_FALSE(s.isPlaying());
    steps(60);
    EXPECT_NEAR(s.time(), 1.0f, 1e-3f);
    s.unPause();
    steps(30);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.5f, 1e-3f);

    s.setPitch(2.0f);
    steps(30);
    EXPECT_NEAR(s.time(), 2.5f, 1e-3f);
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
    AudioSource& s = makeSource(constant(0.5f, 4800), /*loop=*/true); // 0.1 s
    s.play();
    rt.step(0.25f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.05f, 1e-4f);

    // Across the wrap the samples run on from the start: a 4-frame ramp at half speed
    // interpolates from the last frame back towards the first.
    AudioSource& r = makeSource(ramp(4, 24000, 0.25f), true);
    s.stop();
    r.play();
    float out[20];
    rt.service<AudioMixer>().mix(out, 10);
    const float expected[10] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.375f, 0, 0.125f};
    for (int f = 0; f < 10; ++f)
        EXPECT_NEAR(out[2 * f], expected[f], 1e-6f) << f;
}

TEST_F(AudioSourceTest, StopPlayAndClipChangesFollowTheMusicPlayersNeeds) {
    auto a = constant(0.5f, 48000 * 2);
    AudioSource& s = makeSource(a);
    s.play();
    steps(30);

    s.setClip(a); // the same clip changes nothing
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3f);

    s.play(); // playing again restarts
    EXPECT_EQ(s.time(), 0.0f);
    steps(30);

    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    s.setTime(1.25f); // a stopped source starts from a position set before play
    s.play();
    steps(6);
    EXPECT_NEAR(s.time(), 1.35f, 1e-3f);

    s.setClip(constant(0.1f, 480)); // another clip stops the source
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, DisabledSourceStopsAndRefusesToPlay) {
    AudioSource& s = makeSource(constant(0.5f, 48000));
    s.play();
    steps(10);
    s.sceneObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    LogCapture log;
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.contains("Can not play a disabled audio source"));
}

TEST_F(AudioSourceTest, AutoPlayStartsWhenEnabled) {
    AudioSource* s;
    {
        Runtime::ActivationBatch batch(rt);
        s = &rt.createObject("Music").addComponent<AudioSource>();
        s->setClip(constant(0.5f, 48000));
    }
    EXPECT_TRUE(s->isPlaying());

    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PositionsSetInSamplesAndSecondsAreHonoured) {
    // 24 kHz ramp: resampled to 48 kHz, each output frame moves half a clip frame.
    AudioSource& s = makeSource(ramp(24000, 24000));
    auto& mixer = rt.service<AudioMixer>();
    float out[8];

    s.setTimeSamples(12000);
    EXPECT_NEAR(s.time(), 0.5f, 1e-6f);
    s.play();
    mixer.mix(out, 4);
    for (int f = 0; f < 4; ++f) // linear steps between clip frames, both channels alike
        EXPECT_NEAR(out[2 * f], (12000 + 0.5f * f) * 1e-5f, 1e-6f) << f;
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(s.timeSamples(), 12002);

    s.setTime(0.25f);
    EXPECT_EQ(s.timeSamples(), 6000);
    mixer.mix(out, 1);
    EXPECT_NEAR(out[0], 6000 * 1e-5f, 1e-6f);

    // Out-of-range positions stay inside the clip: the music screen's time slider sets the
    // last sample, then seconds up to the full length.
    s.setTime(-3.0f);
    EXPECT_EQ(s.timeSamples(), 0);
    s.setTimeSamples(s.clip()->samples() - 1);
    s.setTime(99.0f);
    EXPECT_FLOAT_EQ(s.time(), s.clip()->length());
    mixer.mix(out, 1);
    EXPECT_FALSE(s.isPlaying()); // at the end: it finishes at once
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutMovingTheClip) {
    AudioSource& s = makeSource(constant(0.1f, 48000 * 2));
    auto shot = constant(0.2f, 4800); // 0.1 s
    auto& mixer = rt.service<AudioMixer>();
    s.play();
    steps(30);

    s.playOneShot(shot);
    s.playOneShot(shot, 0.5f);
    EXPECT_EQ(s.oneShotCount(), 2);
    float out[2];
    mixer.mix(out, 1);
    EXPECT_NEAR(out[0], 0.1f + 0.2f + 0.1f, 1e-6f);

    steps(12); // 0.2 s: both shots are over
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_EQ(s.clip()->name(), "constant");
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.7f, 1e-3f);

    // On a stopped source a one-shot sounds but the source does not count as playing.
    s.stop();
    s.playOneShot(shot);
    EXPECT_FALSE(s.isPlaying());
    mixer.mix(out, 1);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    s.stop(); // stop silences one-shots too
    mixer.mix(out, 1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioSourceTest, VolumesScaleTheMixedSamples) {
    struct Case {
        float source, listener, expected;
    } cases[] = {{1, 1, 0.5f}, {0.5f, 1, 0.25f}, {1, 0, 0}, {0.5f, 0.5f, 0.125f}, {2, 1, 0.5f}};
    AudioSource& s = makeSource(constant(0.5f, 48000), true);
    s.play();
    float out[64];
    for (const Case& c : cases) {
        s.setVolume(c.source);
        AudioListener::setVolume(c.listener);
        rt.service<AudioMixer>().mix(out, 32);
        for (float v : out)
            ASSERT_NEAR(v, c.expected, 1e-6f) << c.source << " x " << c.listener;
    }
    AudioListener::setVolume(3.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioSourceTest, LoudSumsAreClampedAndTheFramePeakIsReported) {
    for (int i = 0; i < 3; ++i)
        makeSource(constant(-0.6f, 48000)).play();
    auto& mixer = rt.service<AudioMixer>();
    float out[4];
    mixer.mix(out, 2);
    for (float v : out)
        EXPECT_EQ(v, -1.0f);

    rt.step(kFrame);
    EXPECT_EQ(mixer.lastFramePeak(), 1.0f);
    AudioListener::setVolume(0); // muting silences everything
    rt.step(kFrame);
    EXPECT_EQ(mixer.lastFramePeak(), 0.0f);
}

} // namespace
