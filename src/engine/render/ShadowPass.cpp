// The sun's shadow map, drawn before the camera passes. The casters that stand still (have not
// moved for half a second) are drawn into a kept depth map only when they or the map's square
// change; each frame starts from a copy of it and draws only the casters that move. On a software
// rasteriser, and on a phone's GPU, most of the map's cost is the still city, so most frames skip
// it.
#include "engine/render/Renderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/render/detail/ShadowFraming.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

struct SignatureHash {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    void add(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, b + i, std::min<std::size_t>(8, size - i));
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
    }
};

} // namespace

void Renderer::renderShadowMap() {
    shadowsReady_ = false;
    const Light* light = sceneLight();
    const Camera* view = nullptr;
    for (const Camera* c : cameras_)
        if (!c->targetTexture && (!view || c->sceneObject().tag() == "MainCamera"))
            view = c;
    if (!light || !light->shadows || !view || !options_.shadows ||
        options_.quality == RenderQuality::Low)
        return;
    // Medium: half the map's resolution (a quarter of its texels to draw and keep).
    const int wanted = options_.quality == RenderQuality::Medium ? light->shadowResolution / 2
                                                                 : light->shadowResolution;
    const int size = std::clamp(wanted, 256, 4096);
    if (!gl_->ensureShadowTarget(size))
        return;
    if (gl_->shadowTargetsMade() != stillTargets_)
        stillValid_ = false;
    stillTargets_ = gl_->shadowTargetsMade();

    const float radius = std::max(light->shadowDistance, 1.0f);
    const float depth = radius + 200.0f;
    const Vector3 d = light->direction().normalized();
    const Vector3 focus =
        view->transform().position() + view->transform().forward() * radius * 0.6f;
    if (shadowFraming_->follow({focus.x, focus.y, focus.z}, {d.x, d.y, d.z}, radius, depth, size))
        stillValid_ = false;
    const glm::mat4 lightProj =
        glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * depth);
    const glm::mat4 lightViewProj = lightProj * shadowFraming_->view();
    shadowViewProj_ = lightViewProj;
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowMatrix_ = toTexture * lightViewProj;
    shadowNormalOffset_ = 2.0f * (2.0f * radius / static_cast<float>(size));

    passStamp_ = gl_->nextPassStamp();
    std::copy(glm::value_ptr(lightViewProj), glm::value_ptr(lightViewProj) + 16, passViewProj_);
    const glm::mat4 toWorld = glm::inverse(shadowFraming_->view());
    passCameraPos_ = {toWorld[3][0], toWorld[3][1], toWorld[3][2]};
    passDepthOnly_ = true;
    passShadows_ = false;
    collectOpaque(~0, Frustum(lightViewProj));
    const std::uint64_t still = splitMovingCasters();

    GlState& st = gl_->state;
    st.setScissor(false);
    st.setDepth(true, true);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f); // keeps lit surfaces from shadowing themselves
    if (!stillValid_ || still != stillSignature_) {
        st.bindFramebuffer(gl_->stillShadowFramebuffer());
        st.setViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawOpaque();
        stillSignature_ = still;
        stillValid_ = true;
        ++stats_.stillShadowDraws;
    }
    gl_->copyStillShadows();
    st.setViewport(0, 0, size, size);
    opaque_.swap(movingCasters_);
    drawOpaque();
    passDepthOnly_ = false;
    glDisable(GL_POLYGON_OFFSET_FILL);
    st.bindFramebuffer(screenFbo_);
    shadowsReady_ = true;
}

std::uint64_t Renderer::splitMovingCasters() {
    // The casters in the map's box stay in opaque_ when they stand still (have not moved or
    // changed their data lately, see gatherMeshes) and move to movingCasters_ otherwise; the still
    // ones' contents are hashed, so any change to them (one more or less, a move, new mesh data) is
    // seen as a different kept map.
    movingCasters_.clear();
    SignatureHash sig;
    std::size_t kept = 0;
    for (const OpaqueItem& item : opaque_) {
        if (item.moving) {
            movingCasters_.push_back(item);
            continue;
        }
        const Mesh* mesh = item.renderer->mesh.get();
        const std::uint64_t version = mesh->version();
        sig.add(&mesh, sizeof mesh);
        sig.add(&version, sizeof version);
        sig.add(&item.firstIndex, sizeof item.firstIndex);
        sig.add(&item.indexCount, sizeof item.indexCount);
        sig.add(glm::value_ptr(item.model), sizeof(float) * 16);
        opaque_[kept++] = item;
    }
    opaque_.resize(kept);
    return sig.h;
}

} // namespace engine
