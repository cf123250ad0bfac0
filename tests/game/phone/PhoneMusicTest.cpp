// The music player: wrap-around both ways, a change while stopped, the next track in the
// last second, the volume stored on the first start and applied from the second, a stored
// track index outside the list, and a scene change that leaves the music playing.
#include "PhoneRig.h"

#include <gtest/gtest.h>

using namespace phone_rig;

namespace {

struct PhoneMusicTest : ::testing::Test {
    testing_support::TempDir dir;
    PhoneWorld w{dir.path()};

    AudioSource& source() { return *w.object("AudioSource").getComponent<AudioSource>(); }
    std::string face() {
        auto& sprite = w.object("PlayPause").getComponent<Image>()->sprite;
        return sprite ? sprite->name() : "";
    }
};

TEST_F(PhoneMusicTest, TheFirstPhoneStartsTheFirstTrackAndNextAndPreviousWrap) {
    Phone& p = w.load("City");
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(source().clip()->name(), "Sunset Drive");
    EXPECT_EQ(p.songNameText->text, "Sunset Drive");
    EXPECT_EQ(face(), "Pause");

    p.ChangeMusic(false); // previous from the first plays the fourth
    EXPECT_EQ(p.orderMusic, 3);
    EXPECT_EQ(StoredPrefs::GetInt("orderMusic"), 3);
    EXPECT_EQ(p.songNameText->text, "Dune Runner");
    p.ChangeMusic(true); // next from the fourth plays the first
    EXPECT_EQ(p.orderMusic, 0);
    EXPECT_EQ(StoredPrefs::GetInt("orderMusic"), 0);
    EXPECT_EQ(source().clip()->name(), "Sunset Drive");
    EXPECT_FLOAT_EQ(p.timeMusicSlider->maxValue, kTrackSeconds);

    p.PlayMusic(); // pause: back to the start, play face
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(face(), "Play");
    p.ChangeMusic(true); // a change while stopped starts the new track
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(face(), "Pause");
    EXPECT_EQ(source().clip()->name(), "Neon Alley");
}

TEST_F(PhoneMusicTest, TheNextTrackStartsOnceTheLastSecondHasBegun) {
    Phone& p = w.load("City");
    source().setTime(kTrackSeconds - 1.9f);
    w.seconds(0.75f); // one run of the music clock: still before the last second
    EXPECT_EQ(p.orderMusic, 0);
    EXPECT_GT(p.timeMusicSlider->value(), kTrackSeconds - 1.9f);
    w.seconds(0.75f);
    EXPECT_EQ(p.orderMusic, 1);
    EXPECT_EQ(p.timeMusicSlider->value(), 0.0f);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_LT(source().time(), 0.1f);

    p.PlayMusic(); // stopped: the track stands at 0 and never advances by itself
    w.seconds(10);
    EXPECT_EQ(p.orderMusic, 1);
}

TEST_F(PhoneMusicTest, TheFirstStartStoresTheVolumeAndLaterStartsApplyIt) {
    Phone* p = &w.load("City");
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("musicVolume"), 0.65f);
    EXPECT_TRUE(StoredPrefs::GetBool("musicVolumeBool"));
    EXPECT_FLOAT_EQ(source().volume(), 1.0f) << "the scene's value on the very first start";
    EXPECT_FLOAT_EQ(p->volumeSlider->value(), 1.0f);

    w.restart();
    p = &w.load("City");
    EXPECT_FLOAT_EQ(source().volume(), 0.65f);
    EXPECT_FLOAT_EQ(p->volumeSlider->value(), 0.65f);
    p->volumeSlider->setValueWithoutNotify(0.3f);
    p->ChangeVolume();
    EXPECT_FLOAT_EQ(source().volume(), 0.3f);
    p->ChangeMusic(true);
    p->ChangeMusic(true);

    w.restart();
    p = &w.load("Garage");
    EXPECT_FLOAT_EQ(source().volume(), 0.3f);
    EXPECT_EQ(p->orderMusic, 2);
    EXPECT_EQ(source().clip()->name(), "Pine Road");
}

TEST_F(PhoneMusicTest, AStoredTrackOutsideTheListStartsOverAtTheFirst) {
    for (int stored : {4, 17, -1}) {
        SCOPED_TRACE(stored);
        w.restart();
        StoredPrefs::SetBool("musicVolumeBool", true);
        StoredPrefs::SetInt("orderMusic", stored);
        Phone& p = w.load("City");
        EXPECT_EQ(p.orderMusic, 0);
        EXPECT_EQ(p.songNameText->text, "Sunset Drive");
        EXPECT_TRUE(source().isPlaying());
        p.ChangeMusic(true);
        EXPECT_EQ(p.orderMusic, 1);
    }
}

TEST_F(PhoneMusicTest, TheFirstPhoneLeavesTheGameMusicPlayingItsTrack) {
    struct Case {
        int alreadyPlaying; // the track the game's music plays before the phone starts
        int stored;
        const char* expected;
    };
    const Case cases[] = {{0, 0, "Sunset Drive"}, {0, 2, "Pine Road"}, {3, 3, "Dune Runner"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alreadyPlaying);
        w.restart();
        StoredPrefs::SetBool("musicVolumeBool", true);
        StoredPrefs::SetInt("orderMusic", c.stored);
        w.rt->loadSceneNow("Garage"); // built, not started yet
        source().setClip(w.phone().musics[static_cast<std::size_t>(c.alreadyPlaying)]);
        source().play();
        w.seconds(1);
        EXPECT_TRUE(source().isPlaying());
        EXPECT_EQ(source().clip()->name(), c.expected);
        EXPECT_EQ(face(), "Pause");
        if (c.alreadyPlaying == c.stored) {
            EXPECT_GT(source().time(), 0.9f) << "not restarted";
        }
    }
}

TEST_F(PhoneMusicTest, AnotherSceneDoesNotRestartOrToggleTheMusic) {
    w.load("Garage");
    w.seconds(1.5f);
    float played = source().time();
    ASSERT_GT(played, 1.0f);
    Phone& city = w.load("City");
    EXPECT_TRUE(Phone::playedJustOne);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_GE(source().time(), played);
    EXPECT_EQ(city.songNameText->text, "Sunset Drive");
}

} // namespace
