// The ad frequency from the studio's games list: the frequency table, the check-then-read
// order, every way the file can be wrong, no connection, and a server that never answers.
#include "game/ads/ReklamSikligiAyarlama.h"

#include "StudioFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using game::ReklamSikligiAyarlama;

namespace {

// Puts the static ad settings into a known row, serves a games list, loads a scene with the reader
// in it and steps until the check and the read are over, then compares the settings with the
// expected row. The settings are static and outlive components, scenes and tests, so each run sets
// its starting row first. The row has to be set and the list served before start(), which begins
// the check.
struct Row {
    int frequency, stages, garage;
    bool banner, video;
};

// The values are matched to the fields of Row by position, so both orders must change together.
Row current() {
    return {ReklamSikligiAyarlama::ReklamSikligi, ReklamSikligiAyarlama::StagesAdLimitTime,
            ReklamSikligiAyarlama::GarageAdLimitTime, ReklamSikligiAyarlama::BannerOnOff,
            ReklamSikligiAyarlama::VideoOnOff};
}

void setRow(const Row& r) {
    ReklamSikligiAyarlama::ReklamSikligi = r.frequency;
    ReklamSikligiAyarlama::StagesAdLimitTime = r.stages;
    ReklamSikligiAyarlama::GarageAdLimitTime = r.garage;
    ReklamSikligiAyarlama::BannerOnOff = r.banner;
    ReklamSikligiAyarlama::VideoOnOff = r.video;
}

// Uses EXPECT, so one failure does not hide the other fields. All five matter, since some inputs
// change the frequency and leave the limits alone.
void expectRow(const Row& want) {
    Row got = current();
    EXPECT_EQ(got.frequency, want.frequency);
    EXPECT_EQ(got.stages, want.stages);
    EXPECT_EQ(got.garage, want.garage);
    EXPECT_EQ(got.banner, want.banner);
    EXPECT_EQ(got.video, want.video);
}

// The four rows the component must apply. A higher frequency means shorter limits, from 1500 and
// 800 in row 1 down to 35 and 18 in row 4, and only row 1 turns banner and video off.
constexpr Row kRow1{1, 1500, 800, false, false};
constexpr Row kRow2{2, 210, 70, true, true};
constexpr Row kRow3{3, 150, 45, true, true};
constexpr Row kRow4{4, 35, 18, true, true};

// The frequency is passed as text, so a case can write a value that is not a number.
std::string entry(const std::string& name, const std::string& frequency) {
    return "<Oyun isim=\"" + name + "\"><IconAdres>http://x/i.png</IconAdres>" +
           "<OyunAdres>market://details?id=x</OyunAdres><ReklamSikligi>" + frequency +
           "</ReklamSikligi></Oyun>";
}
std::string gamesList(const std::string& games) {
    return "<?xml version=\"1.0\"?><Oyunlar>" + games + "</Oyunlar>";
}

struct FrequencyTest : ::testing::Test, ads_test::StudioFixture {
    Runtime rt;
    ReklamSikligiAyarlama* freq = nullptr;

    // A known starting point even for tests that set no row themselves, as an earlier test may
    // have left other values behind.
    FrequencyTest() { setRow(kRow3); }

    /// The garage with the component, created with the list at `url` (this server's list
    /// by default).
    void start(std::string url = {}) {
        // `url` is captured by value because the lambda runs again whenever the scene is reloaded,
        // long after start() has returned. Each run also points `freq` at the new component.
        rt.registerScene("Garage", 1, [this, url](Scene& s) {
            SceneObject& o = s.create("AdFrequency");
            // Fields are set before the created hook runs, as scene content does.
            Runtime::ActivationBatch batch(s.runtime());
            freq = &o.addComponent<ReklamSikligiAyarlama>();
            freq->settings = settings(url);
        });
        rt.loadSceneNow("Garage");
    }
    /// Steps until the check is over and the list read (or the check failed).
    void settle() {
        // Ends on whichever comes first: the raised flag of a check that succeeded, or no request
        // left after one that failed. The step below gives a successful check the frame in which
        // the list is read and the flag lowered.
        ASSERT_TRUE(ads_test::stepUntil(rt, [&] {
            return freq->isInternet || rt.findService<WebService>()->activeCount() == 0;
        }));
        rt.step(1.0f / 60);
        EXPECT_FALSE(freq->isInternet);
    }
};

TEST_F(FrequencyTest, ReadsTheListOnTheFrameAfterTheCheckAndAppliesTheTable) {
    // The other game's entry comes first with 1, so row 4 can come only from the entry that bears
    // this game's own name.
    serve(gamesList(entry("Harbor Run", "1") + entry("Velqor Drive", "4")));
    start();
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return freq->isInternet; }));
    expectRow(kRow3); // the check alone reads nothing
    // Exactly one step, which fixes the read to the frame after the check.
    rt.step(1.0f / 60);
    EXPECT_FALSE(freq->isInternet);
    expectRow(kRow4);
}

TEST_F(FrequencyTest, WhatTheFileSaysDecidesTheFrequency) {
    struct Case {
        const char* what;
        std::string file;
        // Settings before and after the read. Unreadable numbers and unusable files start from row
        // 4, so a kept 4 cannot be mistaken for the 3 that a failed check gives.
        Row before, after;
        const char* logs; // the one warning, or "" for none
    };
    // Also ends with a SonOyun, which has no frequency and must not disturb the entry before it.
    const std::string bomCrlf = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<Oyunlar>\r\n  <Oyun isim=\"Velqor Drive\">\r\n"
                                "    <IconAdres>http://x/i.png</IconAdres>\r\n"
                                "    <OyunAdres>market://x</OyunAdres>\r\n"
                                "    <ReklamSikligi>4</ReklamSikligi>\r\n  </Oyun>\r\n"
                                "  <SonOyun><IconAdres>a</IconAdres><OyunAdres>b</OyunAdres>"
                                "</SonOyun>\r\n</Oyunlar>\r\n";
    // A value that cannot be read changes nothing, but a whole number outside the table is still
    // stored: 7 replaces 2 while the limits stay at 210 and 70. 99999999999 is all digits yet
    // above the int maximum of 2147483647, so it counts as unreadable.
    const Case cases[] = {
        {"own entry 4", gamesList(entry("Velqor Drive", "4")), kRow3, kRow4, ""},
        {"own entry 1", gamesList(entry("Velqor Drive", "1")), kRow3, kRow1, ""},
        {"two own entries: the later wins",
         gamesList(entry("Velqor Drive", "4") + entry("Pixel Farm", "1") +
                   entry("Velqor Drive", "2")),
         kRow3, kRow2, ""},
        {"no own entry keeps the value", gamesList(entry("Harbor Run", "1")), kRow3, kRow3,
         "no entry for \"Velqor Drive\""},
        {"name compared exactly", gamesList(entry("velqor drive", "1")), kRow3, kRow3,
         "no entry for \"Velqor Drive\""},
        {"7 is stored, nothing applied", gamesList(entry("Velqor Drive", "7")), kRow2,
         Row{7, 210, 70, true, true}, "is outside 1 to 4"},
        {"byte-order mark and CRLF", bomCrlf, kRow3, kRow4, ""},
        {"comments and white space between children",
         gamesList("<Oyun isim=\"Velqor Drive\">\n  <!-- icon -->\n  <IconAdres>i</IconAdres>\n"
                   "  <!-- store --><OyunAdres>s</OyunAdres>\n  <ReklamSikligi>\n    1\n"
                   "  </ReklamSikligi>\n</Oyun>"),
         kRow3, kRow1, ""},
        {"a leading plus", gamesList(entry("Velqor Drive", "+2")), kRow3, kRow2, ""},
        {"a plus then a minus", gamesList(entry("Velqor Drive", "+-1")), kRow4, kRow4,
         "\"+-1\" of \"Velqor Drive\" is not a whole number"},
        {"not a number", gamesList(entry("Velqor Drive", "four")), kRow4, kRow4,
         "\"four\" of \"Velqor Drive\" is not a whole number"},
        {"not a whole number", gamesList(entry("Velqor Drive", "2.5")), kRow4, kRow4,
         "is not a whole number"},
        {"past the int range", gamesList(entry("Velqor Drive", "99999999999")), kRow4, kRow4,
         "is not a whole number"},
        {"empty frequency", gamesList(entry("Velqor Drive", "")), kRow4, kRow4,
         "is not a whole number"},
        {"own entry without its frequency",
         gamesList(
             "<Oyun isim=\"Velqor Drive\"><IconAdres>i</IconAdres><OyunAdres>s</OyunAdres></Oyun>"),
         kRow4, kRow4, "has no ad frequency"},
        {"entry without isim never matches",
         gamesList("<Oyun><IconAdres>i</IconAdres><OyunAdres>s</OyunAdres><R>1</R></Oyun>"), kRow3,
         kRow3, "no entry for"},
        {"malformed XML", "<Oyunlar><Oyun isim=\"Velqor Drive\"><R>1</R></Oyunlar>", kRow4, kRow4,
         "not a valid XML file"},
        {"another root element", "<Games>" + entry("Velqor Drive", "1") + "</Games>", kRow4, kRow4,
         "the root element is \"Games\""},
        {"empty body", "", kRow4, kRow4, "not a valid XML file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row, the file and the log capture all have to be in place before start(), because
        // the check begins when the scene loads.
        setRow(c.before);
        serve(c.file);
        LogCapture log;
        start();
        settle();
        expectRow(c.after);
        // Counted before the scene is loaded again below, since that second component reads the
        // same file and can log the same warning.
        std::size_t warnings = ads_test::linesWith(log, "Games list: ");
        if (*c.logs) {
            EXPECT_EQ(warnings, 1u);
            EXPECT_TRUE(log.contains(c.logs)) << "expected a line with: " << c.logs;
        } else {
            EXPECT_EQ(warnings, 0u);
        }
        rt.loadSceneNow("Garage"); // a fresh component for the next case
        rt.step(1.0f / 60);
        settle(); // let that one finish too
    }
}

TEST_F(FrequencyTest, AFailedCheckGivesThreeButKeepsTheLimitsLastApplied) {
    // No connection, and a list past the 1 MiB a games list may have: both fail the check.
    serve(gamesList(entry("Velqor Drive", "1") + std::string(1 << 20, ' ')));
    // The empty address stands for the fixture's own server, whose list is 1 << 20 = 1048576
    // spaces longer than its entry. The entry asks for 1, so a 1 here would mean the oversized
    // list had been read.
    for (std::string url : {deadUrl(), std::string()}) {
        SCOPED_TRACE(url.empty() ? "too large" : "no connection");
        // Row 4 differs from row 3 in all its numbers. A result of 3 with limits 35 and 18 shows
        // that only the frequency was replaced, as applying row 3 would have given 150 and 45.
        setRow(kRow4);
        start(url);
        settle();
        EXPECT_EQ(ReklamSikligiAyarlama::ReklamSikligi, 3);
        EXPECT_EQ(ReklamSikligiAyarlama::StagesAdLimitTime, 35);
        EXPECT_EQ(ReklamSikligiAyarlama::GarageAdLimitTime, 18);
    }
}

TEST_F(FrequencyTest, TheReadUsesTheCheckedListSoALaterFailingServerDoesNotMatter) {
    // Set before start(). From the second request on the server answers 500, so a read that
    // downloaded the list again would fail and leave row 3 in place.
    failAfterFirstList = true;
    serve(gamesList(entry("Velqor Drive", "4")));
    start();
    settle();
    expectRow(kRow4);
    EXPECT_EQ(listRequests, 1) << "one download per check";
}

TEST_F(FrequencyTest, AServerThatNeverAnswersLeavesTheFrameLoopRunning) {
    // A listening socket nobody accepts from: the connection is made, no answer ever comes.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so the port is 0 and bind() picks a free one; getsockname() then writes the chosen
    // port back for the address below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Once the socket listens, the system completes connections by itself, without accept(). The
    // request therefore connects and then waits.
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Row 4 makes a check that gave up visible, because failing would set the frequency to 3.
    setRow(kRow4);
    start("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/Oyunlar.xml");
    long first = rt.time().frameCount();
    // 300 steps are five seconds of game time but run without real pauses. A step that waited for
    // the server would hang here.
    for (int i = 0; i < 300; ++i)
        rt.step(1.0f / 60);
    EXPECT_EQ(rt.time().frameCount() - first, 300);
    EXPECT_EQ(rt.findService<WebService>()->activeCount(), 1u) << "still waiting, not failed";
    EXPECT_FALSE(freq->isInternet);
    expectRow(kRow4);
    rt.loadSceneNow("Garage"); // the check goes with its component
    ::close(fd);
}

} // namespace
