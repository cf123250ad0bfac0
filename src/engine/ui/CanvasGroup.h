// CanvasGroup: fades, and switches off interaction for, everything below its object
// (alpha multiplies the colours; with blocksRaycasts off the pointer passes through).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
    VQ_COMPONENT(CanvasGroup)
public:
    void describe(FieldList& f) override {
        f.add("alpha", alpha);
        f.add("interactable", interactable);
        f.add("blocksRaycasts", blocksRaycasts);
    }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine
