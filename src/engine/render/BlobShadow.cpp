/*
 * Keeps the component joined to the runtime's BlobShadow kind while it is enabled.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/Runtime.h"

namespace engine {

BlobShadow::~BlobShadow() {
    // Covers destruction without an onDisable before it.
    runtime().leaveKind<BlobShadow>(this);
}
void BlobShadow::onEnable() {
    runtime().joinKind<BlobShadow>(this);
}
void BlobShadow::onDisable() {
    runtime().leaveKind<BlobShadow>(this);
}

void BlobShadow::describe(FieldList& f) {
    f.add("size", size);
    f.add("center", center);
    f.add("opacity", opacity);
}

} // namespace engine
