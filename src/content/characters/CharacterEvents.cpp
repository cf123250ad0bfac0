/*
 * Subscribes to the Animator as the component is created; the callback is looked up at each event,
 * so it can be set or replaced later.
 */
#include "content/characters/CharacterEvents.h"

#include "content/characters/CharacterAnimations.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace content {

void CharacterEvents::onCreate() {
    auto* animator = sceneObject().getComponent<engine::Animator>();
    if (!animator) {
        engine::log::warning("CharacterEvents on " + sceneObject().name() +
                             ": no Animator on the same object");
        return;
    }
    // The listener keeps a Ref and tests it before use instead of capturing this unchecked.
    engine::Ref<CharacterEvents> self(*this);
    animator->addEventListener([self](const engine::AnimationEvent& e) {
        if (e.name == kCheerEndEvent && self && self->onCheerEnd)
            self->onCheerEnd();
    });
}

void CharacterEvents::describe(engine::FieldList& fields) {
    fields.addComputed("onCheerEnd", engine::FieldKind::Bool,
                       [this] { return onCheerEnd ? "true" : "false"; });
}

} // namespace content
