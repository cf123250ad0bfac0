#include "game/paint/StampPool.h"

#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

/// A waiting stamp can stand in for a clone of `source`: the same one sprite renderer and
/// nothing else.
bool sameShape(const SceneObject& stamp, const SceneObject& source) {
    return stamp.children().empty() && source.children().empty() &&
           stamp.components().size() == source.components().size() &&
           stamp.getComponent<SpriteRenderer>() && source.getComponent<SpriteRenderer>();
}

} // namespace

SceneObject& StampPool::take(Runtime& rt, const SceneObject& source, Transform& container) {
    while (!idle_.empty() && (!idle_.back() || idle_.back()->destroyed()))
        idle_.pop_back(); // destroyed with its scene, or by hand
    if (idle_.empty() || !sameShape(*idle_.back(), source))
        return rt.instantiate(source, &container);
    SceneObject& stamp = *idle_.back();
    idle_.pop_back();
    // Everything a clone of the source would have, before it shows again.
    stamp.setName(source.name());
    stamp.setLayer(source.layer());
    const SpriteRenderer& from = *source.getComponent<SpriteRenderer>();
    SpriteRenderer& to = *stamp.getComponent<SpriteRenderer>();
    to.sprite = from.sprite;
    to.color = from.color;
    to.flipX = from.flipX;
    to.flipY = from.flipY;
    to.sortingOrder = from.sortingOrder;
    to.setEnabled(from.enabled());
    stamp.transform().setParent(&container, false); // last among the stamps
    stamp.transform().setPosition(source.transform().position());
    stamp.transform().setRotation(source.transform().rotation());
    stamp.transform().setLocalScale(source.transform().localScale());
    stamp.setActive(source.activeSelf());
    return stamp;
}

void StampPool::give(SceneObject& stamp, SceneObject& parking) {
    if (stamp.destroyed())
        return; // going anyway
    stamp.setActive(false);
    stamp.transform().setParent(&parking.transform(), false);
    idle_.emplace_back(stamp);
}

std::size_t StampPool::waiting() const {
    return static_cast<std::size_t>(std::count_if(
        idle_.begin(), idle_.end(), [](const auto& s) { return s && !s->destroyed(); }));
}

} // namespace game
