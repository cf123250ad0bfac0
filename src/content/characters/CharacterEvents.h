// CharacterEvents: sits on a character's root next to its Animator and turns the
// animator's events into calls the scene sets. The selection scene binds onCheerEnd to the
// code that unlocks its left and right buttons once the highlighted character's cheer is over.
// The listener is added when the component is created, so clones of a character template
// get their own.
#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace content {

class CharacterEvents : public engine::Component {
    VQ_COMPONENT(CharacterEvents)
public:
    /// Called once each time the "Oley" cheer plays to its end.
    std::function<void()> onCheerEnd;

    void onCreate() override;
    void describe(engine::FieldList& fields) override;
};

} // namespace content
