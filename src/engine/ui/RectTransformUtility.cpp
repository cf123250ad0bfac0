/*
 * Both calls rebuild the rectangle's placement through its parent chain with geometry() and hand
 * the screen point to it; the camera argument is ignored.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera*) {
    return rect.geometry().contains(screenPoint);
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint, const Camera*,
                                                              Vector2& localPoint) {
    // False when the rectangle is scaled to nothing; check it before using localPoint.
    return rect.geometry().toLocal(screenPoint, localPoint);
}

} // namespace engine
