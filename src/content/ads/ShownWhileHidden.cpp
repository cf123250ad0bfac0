/*
 * After an update, shows the target unless a panel that still resolves is itself switched on, and
 * calls setActive only when the target's own state has to change.
 */
#include "content/ads/ShownWhileHidden.h"

#include "engine/core/SceneObject.h"

namespace content {

void ShownWhileHidden::onAfterUpdate() {
    engine::SceneObject* t = target.get();
    if (!t)
        return;
    bool shown = true;
    for (const auto& p : panels)
        if (engine::SceneObject* panel = p.get(); panel && panel->activeSelf())
            shown = false;
    if (t->activeSelf() != shown)
        t->setActive(shown);
}

void ShownWhileHidden::describe(engine::FieldList& f) {
    f.add("target", target);
    f.add("panels", panels);
}

} // namespace content
