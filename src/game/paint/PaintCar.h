// The paint workshop's controller and the paint allowance. The allowance is a stored count
// of uses ("RemainingPaintCount") that opening the workshop and going back to character
// selection spend one at a time while rewarded videos are on; a rewarded video grants one
// more. The label "PaintCount" shows it as two digits at least ("01", "10").
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

#include <string>
#include <string_view>

namespace engine {
class Text;
class Animator;
} // namespace engine

namespace game {

class PaintCar : public engine::Component {
    VQ_COMPONENT(PaintCar)
public:
    /// The car body's own texture, recorded when painting begins; a save writes into it.
    static inline engine::TexturePtr originalTex;
    engine::Ref<engine::Text> PaintCount_Text;      // the allowance label
    engine::Ref<engine::Animator> FingerClick_Anim; // points at the rewarded-video button

    /// The stored key of the allowance.
    static constexpr std::string_view kCountKey = "RemainingPaintCount";
    /// The note shown when the allowance is spent.
    static constexpr std::string_view kSpentNote =
        "If you are connected to internet, Click the top right button";

    /// "Azalt" spends one use (false, with a note and the finger animation, when none is
    /// left), "Arttir" grants one, anything else ("Guncelle") only refreshes the label.
    bool BoyamaHakki(std::string_view AzaltArttirGuncelle);
    /// Writes the allowance into the label: "00".."09", then "10", "11", ...
    void CarPaintTextDuzeltme();

    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f) { f.add("originalTex", originalTex); }
};

} // namespace game
