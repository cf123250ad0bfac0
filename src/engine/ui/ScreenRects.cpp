/*
 * Hit test and screen-to-local conversion, both answered from the rectangle's geometry(), which is
 * worked out anew through the parents on each call; the unnamed camera changes nothing.
 */
#include "engine/ui/ScreenRects.h"

#include "engine/ui/RectTransform.h"

namespace engine {

bool ScreenRects::containsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                      const Camera*) {
    return rect.geometry().contains(screenPoint);
}

bool ScreenRects::screenPointToLocal(const RectTransform& rect, Vector2 screenPoint, const Camera*,
                                     Vector2& localPoint) {
    return rect.geometry().toLocal(screenPoint, localPoint);
}

} // namespace engine
