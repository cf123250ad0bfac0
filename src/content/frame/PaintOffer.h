// PaintOffer: the words of the garage's rewarded-video panel, which the menu's "FREE PAINT"
// opens. With paint left it says how much and that a video gives one more; with none it
// offers the video as the way to paint again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace content {

class PaintOffer : public engine::Component {
    VQ_COMPONENT(PaintOffer)
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> offer;

    /// The panel's title and offer for `remaining` paint jobs.
    static std::string titleFor(int remaining);
    static std::string offerFor(int remaining);

    void onEnable() override { refresh(); }
    void onUpdate() override { refresh(); }
    void describe(engine::FieldList& f) override;

private:
    void refresh();
};

} // namespace content
