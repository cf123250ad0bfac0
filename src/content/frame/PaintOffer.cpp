/*
 * Turns the stored paint count into the panel's two texts. The count is read afresh on enabling
 * and on each update, so a change made elsewhere shows up without any event.
 */
#include "content/frame/PaintOffer.h"

#include "engine/io/StoredPrefs.h"
#include "engine/ui/Text.h"

namespace content {

using namespace engine;

std::string PaintOffer::titleFor(int remaining) {
    return remaining > 0 ? "Free paint" : "Out of paint?";
}

std::string PaintOffer::offerFor(int remaining) {
    if (remaining <= 0)
        return "Watch a short video to get one more paint job.";
    const std::string left =
        remaining == 1 ? "1 paint job" : std::to_string(remaining) + " paint jobs";
    return "You have " + left + " left. Watch a short video to get one more.";
}

// A label is written only when its text differs, because this runs on each update; a label that is
// unset is skipped.
void PaintOffer::refresh() {
    const int n = StoredPrefs::GetInt("RemainingPaintCount");
    for (auto [label, text] :
         {std::pair{title.get(), titleFor(n)}, std::pair{offer.get(), offerFor(n)}})
        if (label && label->text != text)
            label->text = text;
}

void PaintOffer::describe(FieldList& f) {
    f.add("title", title);
    f.add("offer", offer);
}

} // namespace content
