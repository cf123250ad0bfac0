// The track: when and where the spawners drop their pieces (seeded), what each contact does,
// the hit fade of a dodge piece that the game-over clearing drops, and the score as the
// player reads it.
#include "LanoraStage.h"

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/Obstacle.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lanora_test;

namespace {

// Lets pieces fall through: no car and no end line catches them.
void openTrack(Stage& s) {
    // With the end line off and the cars' colliders disabled, no piece can score or end the game,
    // so the spawn interval stays put and the game keeps running while pieces are counted. The
    // cars themselves stay active.
    s.object("EndLine").setActive(false);
    for (const char* car : {"RedCar", "BlueCar"})
        s.object(car).getComponent<engine::Collider2D>()->setEnabled(false);
}

// The time is the runtime clock after the step in which the piece was first seen, and x is its
// world position, track offset included.
struct Spawn {
    double time;
    std::string name;
    float x;
};

// Plays `seconds` and notes every piece as it appears.
std::vector<Spawn> watch(Stage& s, float seconds) {
    std::vector<Spawn> out;
    // A piece stays among the children for many frames; the set lets it through once. It lives for
    // one call, so a piece still on the track at the next call would be noted again.
    std::set<const engine::SceneObject*> seen;
    // The frame count is cut, not rounded: 4.2 s gives 268 frames of 1/64 s.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
        s.step();
        for (const auto& child : s.obstacles().children())
            if (seen.insert(child.get()).second)
                out.push_back({s.rt.time().time(), child->name(), child->transform().position().x});
    }
    return out;
}

// Names begin with the colour, and whatever is not red counts as blue.
bool isRed(const Spawn& sp) {
    return sp.name.rfind("Red", 0) == 0;
}

} // namespace

TEST(LanoraTrack, FirstPieceOfEachColourWithinASecondThenOnePerInterval) {
    Stage s(7);
    openTrack(s);
    s.seconds(0.35f);
    // The button is clicked directly because play() would let half a second pass before the watch
    // begins, or stop the spawners.
    s.click("Continue");
    // Taken with no step after the click, so the first waits are measured from the moment the game
    // starts.
    const double start = s.rt.time().time();
    // 268 frames are about 4.19 s. Even a first piece at about 1 s leaves room for three more at
    // one-second intervals, hence the minimum of four below.
    const std::vector<Spawn> spawns = watch(s, 4.2f);
    for (bool red : {true, false}) {
        std::vector<double> times;
        for (const Spawn& sp : spawns)
            if (isRed(sp) == red)
                times.push_back(sp.time - start);
        ASSERT_GE(times.size(), 4u);
        EXPECT_GE(times[0], 0.0);
        // A wait drawn from 0 to 1 s can end between frames and is then noticed on the next one,
        // so one frame is allowed on top.
        EXPECT_LE(times[0], 1.0 + kDt);
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], 1.0, kDt + 1e-6) << (red ? "red " : "blue ") << i;
    }
}

TEST(LanoraTrack, TemplateThenLaneAreDrawnFromTheSeededSource) {
    const std::uint32_t seed = 99;
    Stage s(seed);
    openTrack(s);
    // Replay the draws the two routines make: red's first wait, blue's first wait, then the
    // template and the lane of whichever wakes first.
    engine::Random replay(seed);
    // The second generator stays in step only while the order of draws matches the game's.
    // Anything else drawing from the runtime's source before the first piece would shift these
    // values.
    const float redWait = replay.range(0.0f, 1.0f);
    const float blueWait = replay.range(0.0f, 1.0f);
    // Whole-number draws from 0 up to but not including 2, so each is 0 or 1 and can index the
    // two-entry rows below.
    const int index = replay.range(0, 2);
    const int lane = replay.range(0, 2);
    const bool redFirst = redWait <= blueWait;
    s.seconds(0.35f);
    s.click("Continue");
    // 67 frames, about 1.05 s, cover both first waits. Exactly two pieces also requires that
    // neither wait was very short: after one of 0.02 s, that colour's second piece would already
    // fall inside the window. Keep this in mind when changing the seed.
    const std::vector<Spawn> spawns = watch(s, 1.05f);
    ASSERT_EQ(spawns.size(), 2u);
    const Spawn& first = spawns[0];
    EXPECT_EQ(isRed(first), redFirst);
    // The colour flag picks the row: false is blue, true is red. The lane table below is ordered
    // the same way, with red on LL and LR and blue on RL and RR.
    const char* names[2][2] = {{"BlueCatch", "BlueDodge"}, {"RedCatch", "RedDodge"}};
    EXPECT_EQ(first.name, names[redFirst][index]);
    const float lanes[2][2] = {{mg::Constants::RL, mg::Constants::RR},
                               {mg::Constants::LL, mg::Constants::LR}};
    EXPECT_FLOAT_EQ(first.x, lanes[redFirst][lane] + mg::Constants::kTrackOffsetX);
    // The fall is worked out from the time since the piece was seen. One frame at 8 units a second
    // is 0.125, so the tolerance of 0.15 forgives a single frame of difference.
    EXPECT_NEAR(s.object(first.name).transform().position().y,
                mg::SpawnManager::kSpawnY - 8.0 * (s.rt.time().time() - first.time), 0.15)
        << "falling at 8 units a second";
}

TEST(LanoraTrack, OnlyTheFirstTwoTemplatesEachHalfTheTimeAndBothLanes) {
    Stage s(3);
    openTrack(s);
    // A third template must never be used.
    s.spawner().red.push_back(&s.object("RedCar"));
    s.seconds(0.35f);
    s.click("Continue");
    // Shortened to collect many samples. 0.05 s is 3.2 frames; if a spawner wakes on the fourth,
    // 1280 frames give about 320 pieces a colour, or 640 in all less those missed during the first
    // waits, which is why over 600 are demanded.
    s.difficulty().spawnInterval = 0.05f;
    std::map<std::string, int> byName;
    std::map<float, int> byLane;
    int total = 0;
    for (int round = 0; round < 40; ++round) {
        for (const Spawn& sp : watch(s, 0.5f)) {
            ++byName[sp.name];
            // The exact x serves as the key, which works because pieces of one lane appear at the
            // same value.
            ++byLane[sp.x];
            ++total;
        }
        // The track is emptied between rounds because the next watch() starts with no memory and
        // would count leftover pieces twice.
        s.spawner().ClearObstacles();
    }
    EXPECT_EQ(byName.count("RedCar"), 0u);
    ASSERT_GT(total, 600);
    // Both colours drop at the same rate and choose between two templates, so each name should
    // take half of a half, 0.25 of the total. The lanes split the same way.
    for (const char* name : {"RedCatch", "RedDodge", "BlueCatch", "BlueDodge"})
        EXPECT_NEAR(byName[name] / double(total), 0.25, 0.05) << name;
    EXPECT_EQ(byLane.size(), 4u);
    for (const auto& [x, n] : byLane)
        EXPECT_NEAR(n / double(total), 0.25, 0.05) << x;
}

TEST(LanoraTrack, EachContactDoesWhatItsKindAndTheOtherTagSay) {
    struct Case {
        const char* piece;
        const char* target; // an object to drop the piece on
        int score;
        bool faster;
        const char* stateAfter;
        bool pieceGone;
        bool collectSound;
    };
    // A catch piece scores on its car and loses the game at the end line; a dodge piece is the
    // reverse, losing on the car and passing harmlessly at the end line. A wall, whose tag is
    // neither, changes nothing and leaves the piece in place.
    const Case cases[] = {
        {"RedCatch", "RedCar", 1, true, "GamePlayState", true, true},
        {"BlueCatch", "EndLine", 0, false, "GameOverState", true, false},
        {"BlueDodge", "BlueCar", 0, false, "GameOverState", true, false},
        {"RedDodge", "EndLine", 0, false, "GamePlayState", true, false},
        {"RedCatch", "Wall", 0, false, "GamePlayState", false, false},
        {"RedDodge", "Wall", 0, false, "GamePlayState", false, false},
    };
    for (const Case& c : cases) {
        Stage s;
        engine::SceneObject& wall = s.object("LanoraWorld").createChild("Wall");
        wall.setTag("WALL");
        // Placed on the track's axis and 12 units wide; the piece is dropped at the wall's own
        // position, so they overlap from the start.
        wall.transform().setPosition({mg::Constants::kTrackOffsetX, 2, 0});
        wall.addComponent<engine::BoxCollider2D>().size = {12, 1};
        s.play();
        // Read once the game is running and the spawners are stopped, so a later difference comes
        // from the dropped piece.
        const float interval = s.difficulty().spawnInterval;
        // The reference turns empty when the piece is destroyed, which lets the test ask about it
        // afterwards without touching a dead object.
        engine::Ref<engine::SceneObject> piece(&s.drop(c.piece, s.at(c.target)));
        s.step(2);
        const std::string what = std::string(c.piece) + " on " + c.target;
        EXPECT_EQ(s.score().currentScore, c.score) << what;
        EXPECT_EQ(s.stats().totalScore, c.score) << what;
        if (c.faster)
            EXPECT_FLOAT_EQ(s.difficulty().spawnInterval,
                            interval - s.difficulty().difficultyModifier)
                << what << ": the next wait and every fall use it at once";
        else
            EXPECT_FLOAT_EQ(s.difficulty().spawnInterval, interval) << what;
        EXPECT_EQ(s.state(), c.stateAfter) << what;
        EXPECT_EQ(!piece, c.pieceGone) << what;
        const engine::AudioSource& fx =
            *s.object("LanoraSound").getComponent<engine::AudioSource>();
        // The source's current clip tells which sound came last, so a losing contact must not have
        // left the collect sound there.
        EXPECT_EQ(fx.clip() == mg::Managers::Audio()->collect, c.collectSound) << what;
    }
}

namespace {
// Looks at the hit effect after the tweens of the frame have run, before its destroys.
struct HitProbe : engine::Component {
    VQ_COMPONENT(HitProbe)
public:
    // Empties together with the piece, so the probe can go on running after the effect is gone.
    engine::Ref<engine::ParticleSystem> hit;
    // Once set it stays set, so an effect that played for a single frame is still known at the
    // end.
    bool played = false;
    void onAfterUpdate() override {
        if (hit && hit->isPlaying())
            played = true;
    }
};
} // namespace

TEST(LanoraTrack, AHitFadeIsDroppedWithItsPieceWhenTheTrackIsCleared) {
    struct Case {
        bool inTrack; // the game-over clearing reaches it
        bool playsHit;
        int framesToGo; // until the piece is gone
    };
    // The first count is roughly the fall onto the car. The second adds the fade: 0.3 s is 19.2
    // frames, so 20, and 4 + 20 = 24.
    const Case cases[] = {{true, false, 4}, {false, true, 24}}; // a 0.3 s fade at 1/64
    for (const Case& c : cases) {
        Stage s;
        s.play();
        // Just above the car, so the piece has had its first frame when it touches.
        engine::SceneObject& piece =
            s.drop("RedDodge", s.at("RedCar") + engine::Vector3{0, 2.2f, 0}, c.inTrack);
        engine::Ref<engine::SceneObject> ref(&piece);
        // The probe sits on another object than the piece, so its answer is still there to read
        // when the piece has been destroyed.
        auto& probe = s.object("Lanora").addComponent<HitProbe>();
        probe.hit = piece.getComponentInChildren<engine::ParticleSystem>(true);
        int frames = 0;
        // The limit of 60 frames ends the loop if the piece is not destroyed, and the frame count
        // check then fails instead of the test hanging.
        while (ref && frames < 60) {
            s.step();
            ++frames;
        }
        // The contact ends the game in both cases; what differs is whether the clearing reaches
        // the piece before its fade can finish.
        EXPECT_EQ(s.state(), "GameOverState");
        EXPECT_EQ(probe.played, c.playsHit) << (c.inTrack ? "cleared" : "outside the track");
        EXPECT_NEAR(frames, c.framesToGo, 2) << (c.inTrack ? "cleared" : "outside the track");
        // No tween may be left, whether the fade ran to its end or was dropped along with its
        // piece.
        EXPECT_EQ(s.rt.service<engine::TweenService>().activeCount(), 0u);
    }
}

TEST(LanoraTrack, TheScoreAsThePlayerReadsIt) {
    Stage s;
    s.play();
    EXPECT_EQ(s.text("Score"), "0");
    for (int i = 0; i < 3; ++i) {
        // Pieces are dropped singly with two frames after each, so every catch is handled before
        // the next piece arrives.
        s.drop("BlueCatch", s.at("BlueCar"));
        s.step(2);
    }
    EXPECT_EQ(s.text("Score"), "3") << "refreshed at each catch";
    s.drop("RedDodge", s.at("RedCar"));
    s.step(2);
    EXPECT_TRUE(s.shown("GameOver"));
    EXPECT_TRUE(s.shown("Panel"));
    EXPECT_EQ(s.text("GameOverScore"), "Score: 3");
    EXPECT_EQ(s.text("GameOverBest"), "New best!");
    EXPECT_EQ(s.stats().highScore, 3);

    // A worse game: the record stands and the pop-up says so; a lost game at 0 reads 0.
    ASSERT_TRUE(s.click("Restart"));
    // Checked before any step, so the pop-up has to close within the click.
    EXPECT_FALSE(s.shown("GameOver"));
    // Restart sets the spawners going again, so they are stopped by hand, as play() does for a
    // first game, to keep stray pieces from altering the score.
    s.spawner().StopSpawning();
    s.seconds(0.5f);
    EXPECT_EQ(s.text("Score"), "0");
    s.drop("RedDodge", s.at("RedCar"));
    s.step(2);
    EXPECT_EQ(s.text("GameOverScore"), "Score: 0");
    EXPECT_EQ(s.text("GameOverBest"), "Best: 3");
    // The total adds up over games: 3 from the first and 0 from this one.
    EXPECT_EQ(s.stats().totalScore, 3);

    // A game that ties the record is not a new one.
    ASSERT_TRUE(s.click("Restart"));
    s.spawner().StopSpawning();
    s.seconds(0.5f);
    for (int i = 0; i < 3; ++i) {
        s.drop("BlueCatch", s.at("BlueCar"));
        s.step(2);
    }
    s.drop("RedDodge", s.at("RedCar"));
    s.step(2);
    EXPECT_EQ(s.text("GameOverScore"), "Score: 3");
    // Equalling the record gives the ordinary text: 3 against 3 must not read as a new best.
    EXPECT_EQ(s.text("GameOverBest"), "Best: 3");
    EXPECT_EQ(s.stats().highScore, 3);

    ASSERT_TRUE(s.click("BackToMenu"));
    EXPECT_EQ(s.state(), "MenuState");
    // The state and the dimmed panel change within the click, while the main menu needs its 0.3 s
    // and is checked after the wait.
    EXPECT_FALSE(s.shown("Panel"));
    s.seconds(0.4f);
    EXPECT_TRUE(s.shown("MainMenu"));
}
