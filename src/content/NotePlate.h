// NotePlate: the dark plate behind the on-screen note, so a note ("If you are connected to
// internet, ...") reads as a message in a panel instead of floating text over the scene. It
// shows while the note does, fades with it and fits the note's line.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace content {

class NotePlate : public engine::Component {
    VQ_COMPONENT(NotePlate)
public:
    engine::Ref<engine::Text> note;
    engine::Ref<engine::Image> plate;
    /// The plate's colour when the note is fully shown.
    engine::Color color = engine::Color::rgba8(16, 18, 26, 225);
    /// Room round the note's line, in canvas units.
    engine::Vector2 padding{48, 18};

    void onAfterUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace content
