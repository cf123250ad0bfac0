#include "game/paint/PaintCar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace game {

using engine::StoredPrefs;

namespace {
void showNote(std::string_view /*text*/, float /*seconds*/) {}
} // namespace

bool PaintCar::BoyamaHakki(std::string_view op) {
    if (op == "Azalt") {
        const int left = StoredPrefs::GetInt(kCountKey);
        if (left < 1) {
            showNote(kSpentNote, 2.5f);
            if (engine::Animator* finger = FingerClick_Anim.get())
                finger->play("FingerClick");
            return false;
        }
        StoredPrefs::SetInt(kCountKey, left - 1);
        CarPaintTextDuzeltme();
        return true;
    }
    if (op == "Arttir") {
        StoredPrefs::SetInt(kCountKey, StoredPrefs::GetInt(kCountKey) + 1);
        CarPaintTextDuzeltme();
        return true;
    }
    CarPaintTextDuzeltme();
    return false;
}

void PaintCar::CarPaintTextDuzeltme() {
    engine::Text* label = PaintCount_Text.get();
    if (!label)
        return;
    const int n = StoredPrefs::GetInt(kCountKey);
    // Only the label changes; the text is rebuilt only when the count did.
    char buf[16];
    std::snprintf(buf, sizeof buf, n < 10 ? "0%d" : "%d", n);
    if (label->text != buf)
        label->text = buf;
}

void PaintCar::describe(engine::FieldList& f) {
    f.add("PaintCount_Text", PaintCount_Text);
    f.add("FingerClick_Anim", FingerClick_Anim);
}

static const engine::RegisterClassFields registered{"PaintCar", PaintCar::describeClass};

} // namespace game
