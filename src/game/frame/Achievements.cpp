/*
 * Keeps earned achievements and progress as entries of one stored string. Nothing is cached: each
 * operation loads the string into a map, and those that change something write the whole map back.
 * Earn, AddDistance and VisitMap share earnIn, which edits the map they loaded, so progress and
 * the achievement it earns go out in the same save. The on-screen note is a separate component
 * whose one object is found again by name and reused.
 */
#include "game/frame/Achievements.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Words.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/SceneNames.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

namespace game {

using engine::StoredPrefs;

namespace {

// The ids are also the keys of the stored string. Changing one makes an achievement already earned
// look locked, and an id must not contain ';' or '=' or equal "Metres" or "Maps", which are keys
// of the same map.
constexpr std::array<AchievementInfo, 8> kAll = {{
    {"FirstDrive", "First drive", "Drive a car"},
    {"Kilometre", "1 km driven", "Drive 1 km"},
    {"EveryMap", "Every map", "Visit all four maps"},
    {"PortalTravel", "Portal travel", "Drive through a portal"},
    {"PaintedCar", "Painter", "Save a painted car"},
    {"FirstPhoto", "First photo", "Take a photo"},
    {"LaneScore20", "Lane ace", "Score 20 in the lane game"},
    {"Recharged", "Recharged", "Charge the phone"},
}};

constexpr const char* kMetres = "Metres";
constexpr const char* kMaps = "Maps";
const std::array<std::string_view, 4> kMapScenes = {scenes::City, scenes::Forest, scenes::Desert,
                                                    scenes::SnowyMountains};

const AchievementInfo* find(std::string_view id) {
    for (const auto& a : kAll)
        if (id == a.id)
            return &a;
    return nullptr;
}

using Entries = std::map<std::string, std::string, std::less<>>;

// Splits at ';' and then at the first '='. From "Metres=12.5;=x;junk" just the Metres entry
// survives, since a part needs a '=' with a key before it. If a key occurs twice, the later value
// wins.
Entries load() {
    Entries e;
    std::stringstream in(StoredPrefs::GetString(Achievements::kKey));
    std::string part;
    while (std::getline(in, part, ';')) {
        const auto eq = part.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        e[part.substr(0, eq)] = part.substr(eq + 1);
    }
    return e;
}

// The map is ordered by key, so entries are stored alphabetically and not in the order they were
// earned. Values are written without escaping and must not contain ';'.
void save(const Entries& e) {
    std::string out;
    for (const auto& [key, value] : e) {
        if (!out.empty())
            out += ';';
        out += key + '=' + value;
    }
    StoredPrefs::SetString(Achievements::kKey, out);
}

// Without a runtime there is no clock and the date is empty; the achievement still counts as
// earned, because IsEarned looks for the key and not the date.
std::string today() {
    if (!engine::Runtime::hasCurrent())
        return "";
    const engine::LocalTime t = engine::Runtime::current().service<engine::LocalClock>().now();
    char s[16];
    // The remainders bound the width of each field, so a normal date such as 2026-12-25 takes 10
    // characters and fits the buffer with its terminator.
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    return s;
}

float metresIn(const Entries& e) {
    auto it = e.find(kMetres);
    float m = 0;
    if (it != e.end() && !engine::parseFloatWord(it->second, m))
        m = 0; // a damaged count starts again
    return m;
}

// Changes just the map in memory, apart from the log line and the note; the caller has to save the
// map afterwards or the achievement is lost.
bool earnIn(Entries& e, std::string_view id) {
    const AchievementInfo* a = find(id);
    if (!a || e.count(a->id))
        return false;
    e[a->id] = today();
    engine::log::info(std::string("Achievement earned: ") + a->title);
    AchievementNote::Show(std::string("Achievement: ") + a->title);
    return true;
}

} // namespace

const std::array<AchievementInfo, 8>& Achievements::all() {
    return kAll;
}

bool Achievements::Earn(std::string_view id) {
    Entries e = load();
    if (!earnIn(e, id))
        return false;
    save(e);
    return true;
}

bool Achievements::IsEarned(std::string_view id) {
    // The second test keeps out the progress keys: "Metres" can be in the map but is not an
    // achievement.
    return load().count(id) > 0 && find(id);
}

std::string Achievements::EarnedOn(std::string_view id) {
    if (!find(id))
        return "";
    Entries e = load();
    auto it = e.find(id);
    return it == e.end() ? "" : it->second;
}

void Achievements::AddDistance(float metres) {
    // Written as a negation so that NaN is turned away together with zero and negative distances.
    if (!(metres > 0))
        return;
    Entries e = load();
    const float total = metresIn(e) + metres;
    char s[32];
    // One decimal is stored, so 12.34 is kept as 12.3, while the thresholds below test the
    // unrounded total.
    std::snprintf(s, sizeof s, "%.1f", total);
    e[kMetres] = s;
    if (total >= kFirstDriveMetres)
        earnIn(e, "FirstDrive");
    if (total >= kKilometre)
        earnIn(e, "Kilometre");
    save(e);
}

float Achievements::MetresDriven() {
    return metresIn(load());
}

void Achievements::VisitMap(std::string_view scene) {
    bool isMap = false;
    for (auto m : kMapScenes)
        isMap = isMap || m == scene;
    if (!isMap)
        return;
    Entries e = load();
    std::string& maps = e[kMaps];
    // Commas around both the list and the name make whole names match: ",City," is found in
    // ",City,Forest," but not in ",CityNight,".
    std::string list = "," + maps + ",";
    if (list.find("," + std::string(scene) + ",") == std::string::npos)
        maps += (maps.empty() ? "" : ",") + std::string(scene);
    // Rebuilt because maps may just have grown; with the older copy, the visit that completes the
    // set would not be noticed.
    list = "," + maps + ",";
    bool every = true;
    for (auto m : kMapScenes)
        every = every && list.find("," + std::string(m) + ",") != std::string::npos;
    if (every)
        earnIn(e, "EveryMap");
    save(e);
}

void Achievements::LaneScore(int score) {
    if (score >= kLaneScore && !IsEarned("LaneScore20"))
        Earn("LaneScore20");
}

// --- the note ---------------------------------------------------------------------------

void AchievementNote::Show(const std::string& line) {
    if (!engine::Runtime::hasCurrent())
        return;
    engine::Runtime& rt = engine::Runtime::current();
    // The search has to reach inactive objects too, because onUpdate switches the note off without
    // destroying it.
    engine::SceneObject* o = rt.findAnyByName("AchievementNote");
    if (!o) {
        engine::SceneObject& made = rt.createObject("AchievementNote");
        made.addComponent<engine::Canvas>().sortingOrder = 90;
        engine::Image& back = engine::ui::image(
            made, "Plate", {.anchor = {0.5f, 1}, .position = {0, -32}, .size = {460, 44}},
            engine::Color::rgba8(20, 22, 30, 220));
        // The plate and its text take no raycasts, so touches reach the controls beneath them.
        back.raycastTarget = false;
        engine::Text& t =
            engine::ui::label(back.sceneObject(), "AchievementText", "", {.stretch = true}, 24);
        t.color = engine::Color::rgba8(255, 214, 72);
        t.raycastTarget = false;
        made.addComponent<AchievementNote>().text = &t;
        rt.keepAcrossLoads(made);
        o = &made;
    }
    auto* note = o->getComponent<AchievementNote>();
    if (!note)
        return;
    if (engine::Text* t = note->text.get())
        t->text = line;
    // Restarts the display time for the new line. When one call earns two achievements, as a first
    // AddDistance(1000) does, the second line replaces the first.
    note->shownFor = 0;
    o->setActive(true);
}

void AchievementNote::onUpdate() {
    shownFor += runtime().time().unscaledDeltaTime();
    if (shownFor >= kSeconds)
        sceneObject().setActive(false);
}

} // namespace game
