/*
 * Copies each achievement's state into the text and icon at the same index, and repeats that only
 * when the stored string differs from the one last drawn. Refresh remembers the string and
 * repaints the rows; onUpdate compares it on each update, so a newly stored achievement triggers a
 * repaint.
 */
#include "game/phone/AchievementList.h"

#include "engine/io/StoredPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/Achievements.h"

namespace game {

using namespace engine;

namespace {
const Color kEarned = Color::rgba8(255, 214, 72);
const Color kLocked = Color(1, 1, 1, 0.45f);
} // namespace

void AchievementList::Refresh() {
    shown_ = StoredPrefs::GetString(Achievements::kKey);
    const auto& all = Achievements::all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string date = Achievements::EarnedOn(all[i].id);
        const bool earned = Achievements::IsEarned(all[i].id);
        // Each list is checked separately, so a short list or an empty reference skips just that
        // part of the row.
        if (i < names.size())
            if (Text* t = names[i].get()) {
                t->text = all[i].title;
                t->color = earned ? Color::white() : kLocked;
            }
        if (i < states.size())
            if (Text* t = states[i].get()) {
                t->text = earned ? date : "Locked";
                t->color = earned ? kEarned : kLocked;
            }
        if (i < icons.size())
            if (Image* img = icons[i].get())
                img->color = earned ? Color::white() : Color(1, 1, 1, 0.25f);
    }
}

void AchievementList::onUpdate() {
    if (StoredPrefs::GetString(Achievements::kKey) != shown_)
        Refresh();
}

} // namespace game
