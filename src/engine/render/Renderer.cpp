/*
 * Draws this runtime's cameras and the overlays above them, through OpenGL when a device is open
 * and as bare clear colours when none is. A frame sorts the cameras, gathers the meshes once into
 * a shared list and draws the shadow map from it; then each camera culls that list and draws
 * opaque meshes, sky and see-through things, before overlays and presenting. The camera's values
 * sit in the pass fields, which are set before its first draw and uploaded once per program and
 * pass. The item lists and vertex buffers are scratch memory refilled by later passes and draws,
 * so nothing may hold on to their contents. GL state goes through the backend's state cache, and
 * code that calls GL directly has to leave the two in agreement.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuRelease.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePng.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/render/detail/GlScreenDraw.h"
#include "engine/render/detail/ScreenLookPass.h"
#include "engine/render/detail/ShadowFraming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

const char* modeName(RenderMode m) {
    switch (m) {
    case RenderMode::Windowed:
        return "windowed";
    case RenderMode::Headless:
        return "headless";
    case RenderMode::Null:
        return "null";
    }
    return "null";
}

// Tests one bit of the mask: a mask of 5 (binary 101) shows layers 0 and 2 but not 1. The range
// check comes first because shifting a 32-bit value by a negative amount or by 32 and more is
// undefined.
bool layerVisible(int cullingMask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
}

/// The colour a camera clears its target to, if it clears colour at all.
bool clearColorOf(const Camera& c, const RenderSettings& s, Color& out) {
    if (c.clearFlags == CameraClearFlags::SolidColor) {
        out = c.backgroundColor;
        return true;
    }
    // A sky has no single colour, so its horizon colour stands for it where one flat colour is all
    // that can be kept.
    if (c.clearFlags == CameraClearFlags::Sky) {
        out = s.skyHorizonColor;
        return true;
    }
    // `out` is left as it was, so the caller has to look at the result before using it.
    return false;
}

std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The null drawer exists from the start, so overlays have something to draw on even before a
// device is opened or when opening one fails.
Renderer::Renderer(Runtime& rt)
    : rt_(rt), nullDraw_(std::make_unique<NullScreenDraw>()),
      shadowFraming_(std::make_unique<ShadowFraming>()) {}

Renderer::~Renderer() {
    closeGpu();
}

// The result of open() is dropped: without a device the renderer stays in null mode, and the
// caller gets a usable object either way.
Renderer& Renderer::create(Runtime& rt, const RendererDef& def) {
    Renderer& r = rt.service<Renderer>();
    r.open(def);
    return r;
}

// Frees the screen and low-resolution images and lets go of the backend, which is borrowed and not
// deleted here. The names are zeroed as they are freed, so a second call finds nothing to release.
void Renderer::closeGpu() {
    if (screenFbo_ || screenColor_ || screenDepth_)
        gpu::releaseFramebuffer(screenFbo_, screenColor_, screenDepth_);
    screenFbo_ = screenColor_ = screenDepth_ = 0;
    if (lowFbo_ || lowColor_ || lowDepth_)
        gpu::releaseFramebuffer(lowFbo_, lowColor_, lowDepth_);
    lowFbo_ = lowColor_ = lowDepth_ = 0;
    lowWidth_ = lowHeight_ = 0;
    screenDraw_.reset();
    lookPass_.reset();
    gl_ = nullptr;
}

// The mode is set to Null first and to the asked one as the last step, so each early return leaves
// a working null renderer with a valid size. Asking for Null counts as success; false means that a
// device was wanted and could not be had.
bool Renderer::open(const RendererDef& def) {
    // Zero or negative sizes become 1, so the screen image is not empty.
    width_ = std::max(def.width, 1);
    height_ = std::max(def.height, 1);
    Screen::setSize(width_, height_);
    closeGpu();
    mode_ = RenderMode::Null;
    deviceInfo_.clear();
    if (def.mode == RenderMode::Null)
        return true;
    std::string error;
    GlBackend* gl = GlBackend::acquire(def.mode, width_, height_, def.title, error);
    if (!gl) {
        log::warning(std::string("Renderer: no ") + modeName(def.mode) + " graphics device (" +
                     error + "); nothing is drawn");
        return false;
    }
    // The backend writes the three names straight into the fields, so closeGpu can free whatever
    // was made before the failure.
    if (!gl->createTarget(width_, height_, screenFbo_, screenColor_, screenDepth_)) {
        log::error("Renderer: the screen framebuffer is incomplete");
        closeGpu();
        return false;
    }
    // Set only once the screen image exists, because a non-null gl_ is what the other methods take
    // as leave to draw on the GPU.
    gl_ = gl;
    sceneFbo_ = screenFbo_;
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    screenDraw_ = std::make_unique<GlScreenDraw>();
    mode_ = def.mode;
    deviceInfo_ = gl->device().describe();
    log::info("Renderer: " + deviceInfo_ + " at " + std::to_string(width_) + "x" +
              std::to_string(height_));
    return true;
}

// The new image is made before the old one is freed, so when it fails the screen stays whole at
// its old size and false is returned. In null mode only the sizes change.
bool Renderer::resizeScreen(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compared after the clamping, so a request for 0 by 0 on a 1 by 1 screen counts as no change.
    if (width == width_ && height == height_)
        return true;
    if (gl_) {
        unsigned fbo = 0, color = 0, depth = 0;
        if (!gl_->createTarget(width, height, fbo, color, depth)) {
            gpu::releaseFramebuffer(fbo, color, depth);
            log::warning("Renderer: no screen image at " + std::to_string(width) + "x" +
                         std::to_string(height) + "; keeping the old size");
            return false;
        }
        gpu::releaseFramebuffer(screenFbo_, screenColor_, screenDepth_);
        screenFbo_ = fbo;
        screenColor_ = color;
        screenDepth_ = depth;
        // The old framebuffer name is gone, so the scene target has to follow at once. The
        // low-resolution image is left alone here: beginScenePicture sees that its size no longer
        // fits and remakes it.
        sceneFbo_ = screenFbo_;
        gl_->device().resize(width, height);
    }
    width_ = width;
    height_ = height;
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    Screen::setSize(width_, height_);
    log::info("Renderer: screen now " + std::to_string(width_) + "x" + std::to_string(height_));
    return true;
}

void* Renderer::nativeWindow() const {
    return gl_ ? gl_->device().nativeWindow() : nullptr;
}

// The list keeps a plain pointer and does not own the drawer, which must be removed before it is
// destroyed. Adding one that is already listed changes nothing.
void Renderer::addOverlay(OverlayDrawer& drawer) {
    if (std::find(overlays_.begin(), overlays_.end(), &drawer) == overlays_.end())
        overlays_.push_back(&drawer);
}

void Renderer::removeOverlay(OverlayDrawer& drawer) {
    auto it = std::find(overlays_.begin(), overlays_.end(), &drawer);
    if (it == overlays_.end())
        return;
    // Erasing inside the overlay loop would shift the later entries down by one and make the loop
    // miss the next drawer. Emptying the slot keeps the positions fixed until the loop is done.
    if (drawingOverlays_) {
        *it = nullptr; // compacted after the overlay loop
        overlaysDirty_ = true;
    } else {
        overlays_.erase(it);
    }
}

void Renderer::collectCameras() {
    cameras_.clear();
    for (Camera* c : rt_.enabledOfKind<Camera>())
        if (&c->runtime() == &rt_)
            cameras_.push_back(c);
    // Render-texture cameras first (their images may be shown by screen cameras), then by
    // depth; equal keys keep registration order (insertion sort: stable, no allocation).
    auto key = [](const Camera* c, int& group) {
        // The group outweighs the depth: a texture camera of depth 5 has the key (0, 5) and comes
        // before a screen camera of depth -1 with (1, -1). Among screen cameras the higher depth
        // is drawn later and so lands on top.
        group = c->targetTexture ? 0 : 1;
        return c->depth;
    };
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        Camera* c = cameras_[i];
        int g;
        const float d = key(c, g);
        std::size_t j = i;
        while (j > 0) {
            int gp;
            const float dp = key(cameras_[j - 1], gp);
            // Stopping at an equal depth as well as at a smaller one is what makes the sort
            // stable.
            if (gp < g || (gp == g && dp <= d))
                break;
            cameras_[j] = cameras_[j - 1];
            --j;
        }
        cameras_[j] = c;
    }
}

// The governor starts afresh only when the setting goes from off to on, so repeating "on" does not
// throw away what it has measured. Switching off keeps the quality reached so far.
void Renderer::setAutoQuality(bool on) {
    if (on && !autoQuality_) {
        governor_.reset();
        options_.quality = governor_.level();
    }
    autoQuality_ = on;
}

// The order of the steps matters: the caster culling reads the sorted cameras, the shadow map is
// drawn from the gathered meshes, and the cameras look shadows up in the finished map.
void Renderer::renderFrame() {
    // Cameras drawn on demand since the last frame have added to these counters too; their share
    // is dropped here.
    stats_ = {};
    // Raised before the meshes are gathered, since they compare against it. In a mesh's drawnFrame
    // and movedFrame a 0 stands for "not yet", so a frame should not carry that number.
    ++frameNumber_;
    collectCameras();
    // Without a GPU each camera just leaves its clear colour, in the same order as it would be
    // drawn. Nothing is culled or marked as seen on this path, so no last drawn frame is reported.
    if (!gl_) {
        nullScreenColor_ = Color::black();
        for (Camera* c : cameras_)
            renderCameraNull(*c);
        drawOverlays();
        return;
    }
    GlState& st = gl_->state;
    st.reset();
    // The shadow map first: a software rasteriser draws each framebuffer's work in one go
    // when another is bound, so the screen's clear is kept for the same go as the cameras.
    gatherMeshes();
    prepareCasterCulling();
    renderShadowMap();
    const bool scaled = beginScenePicture();
    if (!scaled) { // the scaled picture covers the whole screen when it is put on it
        st.bindFramebuffer(screenFbo_);
        st.setViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras_)
        renderCameraGpu(*c);
    if (scaled)
        endScenePicture();
    // Until the next frame the scene target is the full-size screen again, so a camera drawn on
    // demand in between does not land in the low-resolution image.
    sceneFbo_ = screenFbo_;
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    // Done after the scene and before the overlays, which therefore keep their own colours.
    if (look_)
        applyScreenLook();
    // Bound again because the steps before may have left another target: when the cameras all draw
    // into textures, the last of those is still bound.
    st.bindFramebuffer(screenFbo_);
    st.setViewport(0, 0, width_, height_);
    drawOverlays();
    // What this frame drew is known now: an animator whose figure it left out may skip its pose.
    rt_.setLastDrawnFrame(frameNumber_);
    // Taken before presenting, which may wait for the display, so that the wait can be told apart
    // from the frame's own work.
    const auto presentStart = std::chrono::steady_clock::now();
    gl_->device().present(screenFbo_, width_, height_);
    trackFrameTime(presentStart);
}

// Chooses where screen cameras draw this frame. True means the low-resolution image is bound and
// cleared and endScenePicture has to follow; false leaves the full-size screen as the target, for
// the caller to clear.
bool Renderer::beginScenePicture() {
    // Set to the full size first, so both ways of returning false leave the right target behind.
    sceneFbo_ = screenFbo_;
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    if (options_.quality != RenderQuality::Low)
        return false;
    const int w = std::max(1, static_cast<int>(std::lround(width_ * kLowResolutionScale)));
    const int h = std::max(1, static_cast<int>(std::lround(height_ * kLowResolutionScale)));
    // The image is kept from frame to frame and remade only when the screen size has changed the
    // wanted size.
    if (!lowFbo_ || lowWidth_ != w || lowHeight_ != h) {
        if (lowFbo_ || lowColor_ || lowDepth_)
            gpu::releaseFramebuffer(lowFbo_, lowColor_, lowDepth_);
        lowFbo_ = lowColor_ = lowDepth_ = 0;
        lowWidth_ = lowHeight_ = 0;
        if (!gl_->createTarget(w, h, lowFbo_, lowColor_, lowDepth_)) {
            log::error("Renderer: the low-resolution picture's framebuffer is incomplete; "
                       "drawing at full size");
            gpu::releaseFramebuffer(lowFbo_, lowColor_, lowDepth_);
            // With the name back at 0 the test above fails again on the next Low frame, which
            // makes a new attempt.
            lowFbo_ = lowColor_ = lowDepth_ = 0;
            return false;
        }
        lowWidth_ = w;
        lowHeight_ = h;
    }
    GlState& st = gl_->state;
    st.bindFramebuffer(lowFbo_);
    st.setViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sceneFbo_ = lowFbo_;
    sceneWidth_ = w;
    sceneHeight_ = h;
    return true;
}

void Renderer::endScenePicture() {
    // Scaled up onto the screen pixel for pixel, unfiltered: a filtered scale costs a
    // software rasteriser as much as a full-screen textured quad (as much as the rest of a
    // Low frame's 3D picture), and the picture stays crisp. The overlays then draw at full
    // size.
    GlState& st = gl_->state;
    // A scissor rectangle clips a blit as it clips drawing, so one left on would let just part of
    // the picture through.
    st.setScissor(false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFbo_);
    glBlitFramebuffer(0, 0, lowWidth_, lowHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    // The binds above go to GL directly, past the state cache. Writing the name here makes the
    // cache match GL again; with an old name in it, a later bind could be taken for needless or
    // done for nothing.
    st.framebuffer = screenFbo_;
}

// Both times start at the end of the last present. If this frame begins presenting after 10 ms and
// is done after 16 ms, the interval is 0.016 and the busy part 0.010; the other 6 ms went into
// presenting. The governor gets both to choose the quality.
void Renderer::trackFrameTime(std::chrono::steady_clock::time_point presentStart) {
    const auto now = std::chrono::steady_clock::now();
    const auto last = lastPresentEnd_;
    // Noted even while automatic quality is off, so the first interval measured after switching it
    // on spans one frame and not the whole time it was off.
    lastPresentEnd_ = now;
    // A default time point means no frame has been presented yet, so there is nothing to measure
    // from.
    if (!autoQuality_ || last == std::chrono::steady_clock::time_point{})
        return;
    const float interval = std::chrono::duration<float>(now - last).count();
    const float busy = std::chrono::duration<float>(presentStart - last).count();
    options_.quality = governor_.update(interval, busy);
}

void Renderer::drawOverlays() {
    // Insertion sort by order keeps equal orders in registration order, without allocating.
    for (std::size_t i = 1; i < overlays_.size(); ++i) {
        // No slot is empty at this point: slots are emptied during the drawing loop below and
        // swept out right after it.
        OverlayDrawer* o = overlays_[i];
        std::size_t j = i;
        while (j > 0 && overlays_[j - 1]->overlayOrder() > o->overlayOrder()) {
            overlays_[j] = overlays_[j - 1];
            --j;
        }
        overlays_[j] = o;
    }
    ScreenDraw* draw = nullDraw_.get();
    if (gl_) {
        screenDraw_->begin(*gl_, width_, height_);
        draw = screenDraw_.get();
        const Camera* main = nullptr;
        // The search goes on past the first match. The cameras are in depth order, so the last
        // match is the main camera drawn on top, and the flares are placed for its view.
        for (const Camera* c : cameras_)
            if (!c->targetTexture && c->sceneObject().tag() == "MainCamera")
                main = c;
        if (main)
            for (LensFlare* f : rt_.enabledOfKind<LensFlare>())
                if (&f->runtime() == &rt_)
                    f->drawFlare(*main, *draw, gl_->softDot());
    } else {
        // The GL drawer is given the size by begin(); the null one has to be told here, since the
        // screen may have been resized since the last frame.
        nullDraw_->w = width_;
        nullDraw_->h = height_;
    }
    drawingOverlays_ = true;
    // The count is fixed before the loop, and the entries are reached by index, so a drawer that
    // adds another while drawing is harmless: the new one is first drawn in the next frame.
    const std::size_t n = overlays_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (overlays_[i])
            overlays_[i]->drawOverlay(*draw);
    drawingOverlays_ = false;
    if (overlaysDirty_) {
        overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), nullptr), overlays_.end());
        overlaysDirty_ = false;
    }
    if (gl_) {
        screenDraw_->end();
        stats_.overlayBatches = screenDraw_->batchCount();
        stats_.drawCalls += screenDraw_->batchCount();
    }
}

// Draws one camera outside the frame's own run, in the state the world is in now. Afterwards the
// screen is bound again, so what follows does not go into the camera's texture.
void Renderer::renderCamera(Camera& camera) {
    if (gl_) {
        gatherMeshes(); // things may have moved since the frame
        // The count tells the next frame to put every caster into its shadow map, which can then
        // serve cameras like this one.
        ++onDemandCameras_;
        if (shadowsReady_ && !shadowMapServes(camera)) {
            // A camera drawn on demand may look where the frame's cameras did not: its
            // shadows come from a map of every caster.
            collectCameras();
            // With this off, shadowMapServes says yes to any camera, so further cameras drawn on
            // demand before the next frame share this map instead of drawing it again.
            casterCulling_ = false;
            renderShadowMap();
        }
        renderCameraGpu(camera);
        gl_->state.bindFramebuffer(screenFbo_);
    } else {
        renderCameraNull(camera);
    }
}

void Renderer::renderCameraNull(Camera& camera) {
    ++stats_.cameras;
    Color c;
    // A camera that clears depth alone or nothing leaves the earlier colour standing, as it would
    // on a GPU. When several cameras clear the screen, the last one drawn sets the colour.
    if (!clearColorOf(camera, settings_, c))
        return;
    if (camera.targetTexture)
        camera.targetTexture->cpuColor = c;
    else
        nullScreenColor_ = c;
}

// Picks the basic program for a material; the quality, the shadows and the shadow pass are dealt
// with later in passShaderKind. A material without a texture gets an untextured program, so
// "Unlit/Texture" with no texture is drawn as a plain colour.
int Renderer::shaderKindOf(const Material& m) {
    const std::string& s = m.shader();
    const bool textured = m.mainTexture() != nullptr;
    if (s == "Standard")
        return static_cast<int>(textured ? ShaderKind::Standard : ShaderKind::StandardUntextured);
    if (s == "Unlit/Color")
        return static_cast<int>(ShaderKind::UnlitColor);
    if (s == "Unlit/Texture")
        return static_cast<int>(textured ? ShaderKind::UnlitTexture : ShaderKind::UnlitColor);
    // This runs for each mesh in each frame, so the names already reported are remembered and an
    // unknown shader is logged once.
    if (!warnedShaders_.count(s)) {
        warnedShaders_.insert(s);
        log::warning("Shader '" + s + "' is unknown; drawing with Standard");
    }
    return static_cast<int>(textured ? ShaderKind::Standard : ShaderKind::StandardUntextured);
}

// Reads a flag on the mesh's GPU side, so gatherMeshes calls it after the upload. Unlit kinds come
// back unchanged.
int Renderer::litPerVertexWhereExact(int kind, const Mesh& mesh) {
    // A faceted mesh's light is the same per vertex as per pixel, so it takes the cheaper
    // programs at every level.
    if (!mesh.gpuFlat)
        return kind;
    if (kind == static_cast<int>(ShaderKind::Standard))
        return static_cast<int>(ShaderKind::StandardVertexLit);
    if (kind == static_cast<int>(ShaderKind::StandardUntextured))
        return static_cast<int>(ShaderKind::StandardUntexturedVertexLit);
    return kind;
}

MeshProgram& Renderer::useMeshProgram(int kind, bool shadowed) {
    return usePassProgram(gl_->meshProgram(passShaderKind(kind, shadowed)));
}

// Gives null when the backend has no instanced form of the program; the caller then has to draw
// the copies one by one.
MeshProgram* Renderer::useInstancedProgram(int kind, bool shadowed) {
    MeshProgram* p = gl_->instancedMeshProgram(passShaderKind(kind, shadowed));
    return p ? &usePassProgram(*p) : nullptr;
}

// For a textured Standard surface within the shadow map's reach, High gives StandardShadowed and a
// lower quality StandardVertexLitShadowed. Out of reach they become Standard and
// StandardVertexLit. Unlit kinds pass through unchanged, except in the shadow pass, where
// everything uses the depth program.
ShaderKind Renderer::passShaderKind(int kind, bool shadowed) const {
    // The pass picks the program: depth only while drawing the shadow map; for the lit
    // shaders, per-pixel light at High (unless the mesh is faceted) and per-vertex light
    // below, each with the shadow lookup where a shadow map is ready and the surface lies
    // where it reaches.
    const auto is = [kind](ShaderKind k) { return kind == static_cast<int>(k); };
    const bool textured = is(ShaderKind::Standard) || is(ShaderKind::StandardVertexLit);
    // A kind that is already per vertex comes from a faceted mesh and stays so, even at High.
    const bool perVertex =
        is(ShaderKind::StandardVertexLit) || is(ShaderKind::StandardUntexturedVertexLit);
    const bool lit = textured || perVertex || is(ShaderKind::StandardUntextured);
    if (passDepthOnly_) {
        kind = static_cast<int>(ShaderKind::DepthOnly);
    } else if (lit) {
        const bool shadow = passShadows_ && shadowed;
        ShaderKind k;
        if (options_.quality == RenderQuality::High && !perVertex)
            k = shadow ? (textured ? ShaderKind::StandardShadowed
                                   : ShaderKind::StandardUntexturedShadowed)
                       : (textured ? ShaderKind::Standard : ShaderKind::StandardUntextured);
        else
            k = shadow ? (textured ? ShaderKind::StandardVertexLitShadowed
                                   : ShaderKind::StandardUntexturedVertexLitShadowed)
                       : (textured ? ShaderKind::StandardVertexLit
                                   : ShaderKind::StandardUntexturedVertexLit);
        kind = static_cast<int>(k);
    }
    return static_cast<ShaderKind>(kind);
}

// Makes the program current and gives it the pass's values if it lacks them. A GL program keeps
// its uniforms while others are in use, so one upload per pass is enough. Whoever changes a pass
// value must also take a new stamp, or programs already stamped go on with the old value.
MeshProgram& Renderer::usePassProgram(MeshProgram& p) {
    gl_->state.useProgram(p.id);
    if (p.passStamp != passStamp_) {
        p.passStamp = passStamp_;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, passViewProj_);
        glUniform3f(p.cameraPos, passCameraPos_.x, passCameraPos_.y, passCameraPos_.z);
        glUniform3f(p.lightDir, passLightDir_.x, passLightDir_.y, passLightDir_.z);
        glUniform3f(p.lightColor, passLightColor_.r, passLightColor_.g, passLightColor_.b);
        const Color a = settings_.ambientLight;
        glUniform3f(p.ambient, a.r, a.g, a.b);
        const Color f = settings_.fogColor;
        glUniform3f(p.fogColor, f.r, f.g, f.b);
        // The share of the surface's own colour left: (end - distance) / (end - start), as
        // scale and offset of the distance; all of it when there is no fog.
        if (settings_.fog) {
            // With fog from 20 to 100 the span is 80, the scale -0.0125 and the offset 1.25: at
            // distance 20 the share is 1, at 60 it is 0.5 and at 100 it is 0. The lower limit
            // prevents a division by zero when both distances are equal, or a reversed fog when
            // the end comes first.
            const float span =
                std::max(settings_.fogEndDistance - settings_.fogStartDistance, 1e-4f);
            glUniform2f(p.fog, -1.0f / span, settings_.fogEndDistance / span);
        } else {
            glUniform2f(p.fog, 0.0f, 1.0f);
        }
        // A location below 0 means that the program has no such uniform, which is how those
        // without a shadow lookup are told apart. The map goes to texture unit 1, as unit 0 holds
        // the surface's own texture. It is bound once per program and pass, so other draws in the
        // pass must leave unit 1 alone.
        if (p.shadowMatrix >= 0) {
            glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
            glUniform1f(p.shadowNormalOffset, shadowNormalOffset_);
            gl_->state.bindTexture(1, gl_->shadowTexture(), gl_->shadowSampler());
        }
    }
    return p;
}

// One light serves the whole scene: the first enabled one of this runtime. Camera passes and
// caster culling both ask here, so the shading and the culling go by the same sun. Null means
// there is none.
const Light* Renderer::sceneLight() const {
    for (Light* l : rt_.enabledOfKind<Light>())
        if (&l->runtime() == &rt_)
            return l;
    return nullptr;
}

// Notes what the frame's cameras will see, so that moving casters whose shadows fall outside all
// those views can be left out of the shadow map. When culling stays off, the map takes in every
// caster.
void Renderer::prepareCasterCulling() {
    shadowReceivers_.clear();
    receiverViews_.clear();
    casterCulling_ = false;
    // While cameras are drawn on demand (a portal's view, frame after frame), the frame's map
    // holds every caster, so it serves them too instead of being drawn again for them.
    const bool onDemand = onDemandCameras_ > 0;
    // Counted anew for each frame, so culling comes back in the frame after the on-demand drawing
    // has stopped.
    onDemandCameras_ = 0;
    const Light* light = sceneLight();
    if (!light || !options_.cull || onDemand)
        return;
    const Vector3 d = light->direction().normalized();
    sunlight_ = {d.x, d.y, d.z};
    for (const Camera* c : cameras_) {
        // A copy of the matrix as it is now: shadowMapServes compares against it later to find out
        // whether the camera has moved since.
        const glm::mat4 viewProj = c->viewProjectionMatrix().m;
        shadowReceivers_.push_back({c, viewProj});
        receiverViews_.emplace_back(viewProj);
    }
    casterCulling_ = true;
}

// Asks whether the box, swept along the sunlight, reaches any of the frame's views. The first hit
// is enough, and with no views at all the answer is no.
bool Renderer::castsIntoView(const WorldBox& box) const {
    // A lookup is made a little off the surface and filtered over a few texels around it,
    // so a caster that just misses a visible point along the sunlight may still darken it:
    // the box grows by that reach (the normal offset is two texels) before the test.
    const float margin = 3.0f * shadowNormalOffset_ + 0.25f;
    const WorldBox grown{box.centre, box.extent + Vector3{margin, margin, margin}};
    for (const Frustum& view : receiverViews_)
        if (view.reachedAlong(grown, sunlight_))
            return true;
    return false;
}

// A map without culling holds every caster and suits any view. A culled one suits just the cameras
// it was made for, and those only while their matrix is exactly the same: the smallest move could
// bring in a shadow whose caster was left out.
bool Renderer::shadowMapServes(const Camera& camera) const {
    if (!casterCulling_)
        return true;
    for (const ShadowReceiver& r : shadowReceivers_)
        if (r.camera == &camera)
            return r.viewProj == camera.viewProjectionMatrix().m;
    return false;
}

// One camera's whole pass: target, pass values, clearing, then opaque meshes, sky and see-through
// things. It needs the mesh list from gatherMeshes and, for shadows, a finished shadow map.
void Renderer::renderCameraGpu(Camera& camera) {
    ++stats_.cameras;
    GlState& st = gl_->state;
    RenderTexture* target = camera.targetTexture.get();
    int w = sceneWidth_, h = sceneHeight_;
    if (target) {
        gl_->ensureRenderTarget(*target);
        // Without a framebuffer there is nothing to draw into, so the camera is left out and
        // whatever was bound stays bound.
        if (!target->gpuFramebuffer)
            return;
        st.bindFramebuffer(target->gpuFramebuffer);
        w = target->width();
        h = target->height();
    } else {
        st.bindFramebuffer(sceneFbo_);
    }
    st.setViewport(0, 0, w, h);
    // This has to come before the clears below: glClear obeys both the scissor rectangle and the
    // depth mask, so with depth writes off the old depths would survive and hide the new picture.
    st.setScissor(false);
    st.setDepth(true, true);

    passCamera_ = &camera;
    // A new stamp makes each program take the values set below at its first use in this pass.
    passStamp_ = gl_->nextPassStamp();
    const glm::mat4 viewProj = camera.viewProjectionMatrix().m;
    std::copy(glm::value_ptr(viewProj), glm::value_ptr(viewProj) + 16, passViewProj_);
    passCameraPos_ = camera.transform().position();
    // What is left when no light is on: a black light adds nothing, so lit surfaces show their
    // ambient share alone.
    passLightDir_ = {0, -1, 0};
    passLightColor_ = Color::black();
    // Intensity is folded into the colour here, so the programs receive a single value for both.
    if (const Light* l = sceneLight()) {
        passLightDir_ = l->direction().normalized();
        passLightColor_ = l->color * l->intensity;
    }
    passShadows_ = shadowsReady_;

    switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor: {
        const Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Sky:
        // The sky itself is drawn after the opaque meshes, on the pixels they left.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    const Frustum frustum(viewProj);
    const Frustum shadowBox(shadowViewProj_);
    // Points at a local variable, so it is taken back right after collecting. Null tells boxInView
    // that nothing receives shadows.
    shadowFrustum_ = passShadows_ ? &shadowBox : nullptr;
    collectOpaque(camera.cullingMask, frustum);
    shadowFrustum_ = nullptr;
    // Opaque surfaces come first so that the sky is shaded just where they left gaps, and the
    // see-through things last because they blend with what is already behind them.
    drawOpaque();
    if (camera.clearFlags == CameraClearFlags::Sky)
        drawSky(viewProj);
    drawTransparent(camera, frustum);
    passCamera_ = nullptr;
    // Made at the very end, since the smaller levels are built from the finished picture.
    if (target && target->mipmaps)
        gl_->makeMipmaps(*target);
}

// Builds the list that the shadow map and all cameras share, so the matrix, box and program of a
// mesh are worked out once and not once per camera. Meshes with nothing to draw or no material are
// left out, and changed ones are uploaded on the way.
void Renderer::gatherMeshes() {
    sceneMeshes_.clear();
    for (MeshRenderer* r : rt_.enabledOfKind<MeshRenderer>()) { // this runtime's only
        if (!r->mesh || !r->sharedMaterial())
            continue;
        Mesh& mesh = *r->mesh;
        // The GPU copy is current only while its version equals the mesh's. A current one is
        // skipped when it has no indices; any other is uploaded now and skipped when that fails.
        const bool uploaded = mesh.gpuVao && mesh.gpuVersion == mesh.version();
        if (uploaded ? mesh.gpuIndexCount == 0 : !gl_->uploadMesh(mesh))
            continue;
        const glm::mat4 model = r->transform().localToWorldMatrix().m; // kept by the transform
        // The list may be gathered again within one frame for a camera drawn on demand. Comparing
        // only the first time keeps the comparison between one frame and the next; a move made in
        // between is noticed by the next frame.
        if (r->drawnFrame != frameNumber_) {
            // First seen: standing still until it moves.
            if (r->drawnFrame != 0 &&
                (model != r->drawnModel.m || mesh.version() != r->drawnVersion))
                r->movedFrame = frameNumber_;
            r->drawnModel.m = model;
            r->drawnVersion = mesh.version();
            r->drawnFrame = frameNumber_;
        }
        // A mesh that moved in frame 100 counts as moving up to and including frame 100 +
        // kMovingFrames - 1, and one with movedFrame 0 has not moved yet.
        const bool moving = r->movedFrame != 0 && frameNumber_ - r->movedFrame < kMovingFrames;
        Vector3 lo, hi;
        boundsOfChunks(mesh, lo, hi);
        const WorldBox box = WorldBox::around(lo, hi, model);
        const Material& material = *r->sharedMaterial();
        // Only a mesh of a single chunk may join a batch, because larger ones are culled and drawn
        // by their chunks.
        const bool small = options_.batch && mesh.gpuChunks.size() == 1 &&
                           mesh.vertexCount() <= kBatchedMeshVertices;
        // The alpha of the material's colour alone decides whether a mesh is see-through. Box and
        // matrix are copies, so the passes do not ask the transform for them again.
        sceneMeshes_.push_back({r, model, box.centre, box.extent, r->layer(),
                                litPerVertexWhereExact(shaderKindOf(material), mesh),
                                material.color().a < 1.0f, small, moving});
    }
}

// Splits the gathered meshes into the opaque and the see-through list for one view. The shadow
// pass uses it too, with passDepthOnly_ set, and then keeps just the meshes that cast shadows.
// Distances are taken from passCameraPos_, which must be set before.
void Renderer::collectOpaque(int mask, const Frustum& frustum) {
    opaque_.clear();
    transparent_.clear();
    std::size_t sequence = 0;
    for (const SceneMesh& sm : sceneMeshes_) {
        MeshRenderer* r = sm.renderer;
        if (!layerVisible(mask, sm.layer) || (passDepthOnly_ && !r->castShadows))
            continue;
        // The casters standing still are all kept (their depths are kept between frames);
        // the moving ones, drawn every frame, only where their shadows can be seen.
        const bool onlyIntoView = passDepthOnly_ && casterCulling_ && sm.moving;
        Mesh& mesh = *r->mesh;
        const glm::mat4& model = sm.model;
        const Material& material = *r->sharedMaterial();
        const WorldBox whole{sm.centre, sm.extent};
        if (sm.seeThrough) {
            if (options_.cull && !frustum.intersects(whole))
                continue;
            // The leading 0 marks a mesh; drawTransparent adds sprites as 1 and particle systems
            // as 2. Such a mesh is kept whole, since it is sorted by one distance.
            transparent_.push_back({0, r, r->queue, whole.distanceTo(passCameraPos_), sequence++});
            r->sceneObject().markSeen(frameNumber_);
            continue;
        }
        const int shader = sm.shader;
        const bool small = sm.small;
        if (mesh.gpuChunks.size() == 1) { // its box is the chunk's
            float distance = 0;
            bool shadowed = false;
            if (boxInView(whole, frustum, onlyIntoView, distance, shadowed)) {
                opaque_.push_back({r, &material, model, r->queue, shader, 0, mesh.gpuIndexCount,
                                   small, shadowed, distance, sequence++, sm.moving});
                // Set in a shadow pass as well, so a figure out of sight whose shadow may be
                // visible still counts as seen.
                r->sceneObject().markSeen(frameNumber_);
            }
            continue;
        }
        // Neighbouring chunks that are both in view lie side by side in the index buffer:
        // each unbroken run of them is one draw, nearest distance first.
        std::size_t c = 0;
        // If chunks 0, 1 and 3 of four are in view, this makes two draws: one from the first index
        // of chunk 0 with the counts of 0 and 1 added, and one for chunk 3. The sum is valid
        // because the index ranges follow each other without a gap.
        while (c < mesh.gpuChunks.size()) {
            float distance = 0;
            bool shadowed = false;
            if (!chunkInView(mesh.gpuChunks[c], model, frustum, onlyIntoView, distance, shadowed)) {
                ++c;
                continue;
            }
            const unsigned first = mesh.gpuChunks[c].firstIndex;
            unsigned count = mesh.gpuChunks[c].indexCount;
            float d = 0;
            bool s = false;
            for (++c; c < mesh.gpuChunks.size() &&
                      chunkInView(mesh.gpuChunks[c], model, frustum, onlyIntoView, d, s);
                 ++c) {
                count += mesh.gpuChunks[c].indexCount;
                distance = std::min(distance, d);
                // One draw has one program, so a single chunk within the shadow map's reach gives
                // the whole run the shadow lookup.
                shadowed = shadowed || s;
            }
            opaque_.push_back({r, &material, model, r->queue, shader, first, count, small, shadowed,
                               distance, sequence++, sm.moving});
            r->sceneObject().markSeen(frameNumber_);
        }
    }
}

bool Renderer::chunkInView(const Mesh::GpuChunk& chunk, const glm::mat4& model,
                           const Frustum& frustum, bool onlyIntoView, float& distance,
                           bool& shadowed) const {
    return boxInView(WorldBox::around(chunk.min, chunk.max, model), frustum, onlyIntoView, distance,
                     shadowed);
}

// Distance and shadow flag are written only when the box passes; after false they hold whatever
// the caller had in them. The culling option governs the view test, while the test for casters is
// asked for by the caller.
bool Renderer::boxInView(const WorldBox& box, const Frustum& frustum, bool onlyIntoView,
                         float& distance, bool& shadowed) const {
    if (options_.cull && !frustum.intersects(box))
        return false;
    if (onlyIntoView && !castsIntoView(box))
        return false;
    distance = box.distanceTo(passCameraPos_);
    // Outside the shadow map's box nothing can shade it: the plain program gives the same
    // pixels without the lookup.
    shadowed = shadowFrustum_ && shadowFrustum_->intersects(box);
    return true;
}

// Serves both single items and finished draws, which share these three fields. Ending on the
// sequence gives equal items a fixed order; std::sort alone promises none, and they could swap
// places from frame to frame.
template <typename Item> bool Renderer::drawsBefore(const Item& a, const Item& b) const {
    // Lower queues first, front to back within a queue, ties in the order they were found;
    // with sorting off, just the order they were found.
    if (!options_.sort)
        return a.sequence < b.sequence;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.sequence < b.sequence;
}

void Renderer::drawOpaque() {
    // Group the small meshes of one queue and material so each group is one draw; then draw
    // the groups and the other meshes front to back within each queue, so near surfaces fill
    // the depth buffer first and hidden pixels behind them are never shaded. The meshes on
    // the move group apart from those standing still, whose batches stay on the GPU.
    std::sort(opaque_.begin(), opaque_.end(), [this](const OpaqueItem& a, const OpaqueItem& b) {
        // The tests run from the coarsest split to the finest, so the members of a later group end
        // up side by side. They must cover all that the grouping loops below compare, otherwise a
        // group would fall into pieces.
        if (options_.sort && a.queue == b.queue) {
            if (a.small != b.small)
                return a.small;
            if (a.small && a.moving != b.moving)
                return a.moving;
            if (a.small && a.material != b.material)
                return a.material < b.material;
            if (a.small && a.shadowed != b.shadowed)
                return a.shadowed;
            // The shadow pass draws all meshes with the depth program, so there the shader does
            // not split groups; the grouping loops make the same exception.
            if (a.small && a.shader != b.shader && !passDepthOnly_)
                return a.shader < b.shader;
            // Copies of one mesh come together so that groupMoving can find them as a run. The
            // address gives an order without meaning, which is enough for that.
            if (a.small && a.moving && a.renderer->mesh != b.renderer->mesh)
                return a.renderer->mesh < b.renderer->mesh;
        }
        return drawsBefore(a, b);
    });
    draws_.clear();
    for (std::size_t i = 0; i < opaque_.size();) {
        // Moving meshes are grouped in their own way, and the index goes on behind the whole
        // group.
        if (opaque_[i].small && opaque_[i].moving && options_.sort) {
            i = groupMoving(i);
            continue;
        }
        std::size_t j = i + 1;
        if (opaque_[i].small && options_.sort) {
            std::size_t vertices = opaque_[i].renderer->mesh->vertexCount();
            while (j < opaque_.size() && opaque_[j].small && !opaque_[j].moving &&
                   opaque_[j].queue == opaque_[i].queue &&
                   opaque_[j].material == opaque_[i].material &&
                   opaque_[j].shadowed == opaque_[i].shadowed &&
                   (opaque_[j].shader == opaque_[i].shader || passDepthOnly_)) {
                // Were the limit 1000, meshes of 400 vertices would go in pairs: the third would
                // bring the sum to 1200 and starts the next group. The first mesh is taken
                // whatever its size.
                vertices += opaque_[j].renderer->mesh->vertexCount();
                if (vertices > kBatchVertices)
                    break;
                ++j;
            }
        }
        // Within a group of still meshes the order is nearest first, so the first item's distance
        // is that of the whole group.
        draws_.push_back({opaque_[i].queue, opaque_[i].distance, opaque_[i].sequence,
                          static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    // Only the draws are put in order here. The items must stay where they are, since each draw
    // names its own by position and count.
    std::sort(draws_.begin(), draws_.end(),
              [this](const OpaqueDraw& a, const OpaqueDraw& b) { return drawsBefore(a, b); });
    for (const OpaqueDraw& d : draws_) {
        // A single mesh is drawn from its own buffers, which saves turning its vertices into world
        // space on the CPU.
        if (d.count == 1)
            drawMeshItem(opaque_[d.first]);
        else if (d.instanced)
            drawInstanced(d);
        else
            drawBatch(d);
    }
}

// Turns one group of moving small meshes, starting at `first`, into draws and returns the position
// behind it. Meshes A A B C C are rearranged to A A C C B: two instanced draws of two copies each,
// then B in a CPU batch.
std::size_t Renderer::groupMoving(std::size_t first) {
    // This refers to a slot that the rearranging below may overwrite. After that only the queue is
    // read from it, which is the same throughout the group.
    const OpaqueItem& head = opaque_[first];
    std::size_t end = first + 1;
    while (end < opaque_.size() && opaque_[end].small && opaque_[end].moving &&
           opaque_[end].queue == head.queue && opaque_[end].material == head.material &&
           opaque_[end].shadowed == head.shadowed &&
           (opaque_[end].shader == head.shader || passDepthOnly_))
        ++end;
    // The items come by mesh, nearest first within each: a run of two or more copies is one
    // instanced draw. The meshes met once are moved behind the runs, in the order they came,
    // and drawn in CPU batches.
    singles_.clear();
    std::size_t write = first;
    for (std::size_t i = first; i < end;) {
        std::size_t j = i + 1;
        while (j < end && opaque_[j].renderer->mesh == opaque_[i].renderer->mesh)
            ++j;
        if (j - i == 1) {
            singles_.push_back(opaque_[i]);
        } else {
            // Copied before the shift, because the slot it comes from can be overwritten while the
            // run moves forward.
            const OpaqueItem nearest = opaque_[i];
            // The writing place does not pass the reading place, as singles leave gaps and nothing
            // is added. So a front-to-back copy loses no item still to be read.
            for (std::size_t k = i; k < j; ++k)
                opaque_[write + k - i] = opaque_[k];
            draws_.push_back({nearest.queue, nearest.distance, nearest.sequence,
                              static_cast<std::uint32_t>(write), static_cast<std::uint32_t>(j - i),
                              true});
            write += j - i;
        }
        i = j;
    }
    std::copy(singles_.begin(), singles_.end(),
              opaque_.begin() + static_cast<std::ptrdiff_t>(write));
    // The singles fill exactly the room between the runs and the end of the group, and are cut
    // into batches by the same vertex limit as the still meshes.
    for (std::size_t i = write; i < end;) {
        std::size_t j = i + 1;
        std::size_t vertices = opaque_[i].renderer->mesh->vertexCount();
        float distance = opaque_[i].distance;
        std::size_t sequence = opaque_[i].sequence;
        while (j < end) {
            vertices += opaque_[j].renderer->mesh->vertexCount();
            if (vertices > kBatchVertices)
                break;
            // The singles come in mesh order and not by distance, so the nearest has to be looked
            // for; it decides when the batch is drawn.
            if (opaque_[j].distance < distance) {
                distance = opaque_[j].distance;
                sequence = opaque_[j].sequence;
            }
            ++j;
        }
        draws_.push_back({head.queue, distance, sequence, static_cast<std::uint32_t>(i),
                          static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    return end;
}

// Draws several copies of one mesh in one call, each with its own matrices. Material and program
// come from the first item, which works because the grouping put only equal ones together.
void Renderer::drawInstanced(const OpaqueDraw& d) {
    const OpaqueItem& head = opaque_[d.first];
    MeshProgram* p = useInstancedProgram(head.shader, head.shadowed);
    if (!p) {
        for (std::uint32_t i = d.first; i < d.first + d.count; ++i)
            drawMeshItem(opaque_[i]);
        return;
    }
    instances_.clear();
    for (std::uint32_t i = d.first; i < d.first + d.count; ++i) {
        const glm::mat4& model = opaque_[i].model;
        // Normals need the inverse transpose to stay at right angles to a surface that is scaled
        // unevenly. The shadow pass does no lighting and skips that work.
        instances_.push_back(
            {model, passDepthOnly_ ? glm::mat3(1.0f) : glm::inverseTranspose(glm::mat3(model))});
    }
    if (!passDepthOnly_)
        setMaterialUniforms(*p, *head.material, head.shader);
    if (!gl_->bindInstances(*head.renderer->mesh, instances_))
        return;
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(head.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(head.firstIndex) *
                                      sizeof(std::uint32_t)),
        static_cast<GLsizei>(d.count));
    ++stats_.drawCalls;
}

// Called after the opaque meshes and before the see-through ones. It tests against the depths but
// does not write any, so covered pixels are rejected before they are shaded.
void Renderer::drawSky(const glm::mat4& viewProj) {
    GlState& st = gl_->state;
    st.setDepth(true, false);
    glDepthFunc(GL_LEQUAL); // the sky sits exactly at the far plane the depth was cleared to
    st.setCull(false);
    st.useProgram(gl_->sky.id);
    // The inverse leads from a place on the screen back into the world, which gives the direction
    // to colour for each pixel.
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(gl_->sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    const Color t = settings_.skyTopColor, hz = settings_.skyHorizonColor,
                g = settings_.skyGroundColor;
    glUniform3f(gl_->sky.top, t.r, t.g, t.b);
    glUniform3f(gl_->sky.horizon, hz.r, hz.g, hz.b);
    glUniform3f(gl_->sky.ground, g.r, g.g, g.b);
    st.bindVertexArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // The comparison is set with GL directly and is put back by hand; left as it was, later meshes
    // would also draw over surfaces at equal depth.
    glDepthFunc(GL_LESS);
    st.setDepth(true, true);
    st.setCull(true);
}

// Adds sprites and particle systems to the see-through meshes that collectOpaque left in the list,
// and draws them all in one order. An item's object has lost its type, so its kind is what makes
// the casts below valid.
void Renderer::drawTransparent(const Camera& camera, const Frustum& frustum) {
    GlState& st = gl_->state;
    std::size_t sequence = transparent_.size();
    const int mask = camera.cullingMask;
    // Sprites and particle systems are chosen by layer and content alone, without a test against
    // the view.
    for (SpriteRenderer* s : rt_.enabledOfKind<SpriteRenderer>()) {
        if (&s->runtime() != &rt_ || !s->sprite || !s->sprite->texture() ||
            !layerVisible(mask, s->layer()))
            continue;
        const float d = Vector3::distance(s->transform().position(), passCameraPos_);
        // The kinds share one scale of orders: a mesh brings its queue, a sprite its sortingOrder
        // and a particle system 0.
        transparent_.push_back({1, s, s->sortingOrder, d, sequence++});
    }
    for (ParticleSystem* p : rt_.enabledOfKind<ParticleSystem>()) {
        if (&p->runtime() != &rt_ || p->particleCount() == 0 ||
            !layerVisible(mask, p->sceneObject().layer()))
            continue;
        const float d = Vector3::distance(p->transform().position(), passCameraPos_);
        transparent_.push_back({2, p, 0, d, sequence++});
    }
    (void)frustum;
    // Placed before the early return, because the patches are needed even when nothing see-through
    // is in the list.
    if (options_.quality == RenderQuality::Low)
        drawBlobShadows();
    if (transparent_.empty())
        return;
    // Lower order first; within an order far to near; then the order they were found in.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order)
            return a.order < b.order;
        // The far thing comes first, since blending needs what lies behind to be in the picture
        // already.
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.sequence < b.sequence;
    });
    st.setBlend(true);
    // The depth test stays on, so opaque surfaces still hide these things. Writes are off, so one
    // see-through surface does not cut away another drawn after it.
    st.setDepth(true, false);
    for (std::size_t i = 0; i < transparent_.size(); ++i) {
        const DrawItem& item = transparent_[i];
        if (item.kind == 1) {
            // Neighbouring sprites of one texture (a canvas of paint stamps) are one draw.
            std::size_t end = i + 1;
            const Texture* tex = static_cast<SpriteRenderer*>(item.object)->sprite->texture().get();
            while (
                end < transparent_.size() && transparent_[end].kind == 1 &&
                static_cast<SpriteRenderer*>(transparent_[end].object)->sprite->texture().get() ==
                    tex)
                ++end;
            // A mirrored sprite has its corners running the other way round and would vanish if
            // back faces were culled.
            st.setCull(false);
            if (end - i == 1)
                drawSpriteItem(*static_cast<SpriteRenderer*>(item.object));
            else
                drawSpriteRun(i, end);
            // The loop adds one itself: after a run from 2 up to but not including 5, i becomes 4
            // and then 5.
            i = end - 1;
            continue;
        }
        if (item.kind == 0) {
            st.setCull(true);
            auto& r = *static_cast<MeshRenderer*>(item.object);
            const Material& m = *r.sharedMaterial();
            // The item is made on the spot and covers all the mesh's indices. No test against the
            // shadow map's box was made for it, so it is marked as shadowed, the choice that gives
            // a right picture in both cases.
            drawMeshItem({&r, &m, r.transform().localToWorldMatrix().m, r.queue, shaderKindOf(m), 0,
                          r.mesh->gpuIndexCount, false, true, item.distance, item.sequence});
        } else {
            st.setCull(false);
            drawParticles(*static_cast<ParticleSystem*>(item.object), camera);
        }
    }
    st.setBlend(false);
    st.setDepth(true, true);
    st.setCull(true);
}

// Joins the chunks' boxes into one in the mesh's own space. There must be at least one chunk, as
// front() of an empty list is undefined.
void Renderer::boundsOfChunks(const Mesh& mesh, Vector3& min, Vector3& max) {
    min = mesh.gpuChunks.front().min;
    max = mesh.gpuChunks.front().max;
    for (const Mesh::GpuChunk& c : mesh.gpuChunks) {
        min = {std::min(min.x, c.min.x), std::min(min.y, c.min.y), std::min(min.z, c.min.z)};
        max = {std::max(max.x, c.max.x), std::max(max.y, c.max.y), std::max(max.z, c.max.z)};
    }
}

// The program must be in use already, since glUniform writes to the current one. `kind` is the
// item's basic kind and not the one chosen for the pass, which is why the shadowed variants are
// missing from the test below.
void Renderer::setMaterialUniforms(const MeshProgram& p, const Material& m, int kind) {
    const Color c = m.color();
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform4f(p.uvTransform, m.tiling().x, m.tiling().y, 0, 0);
    if (kind == static_cast<int>(ShaderKind::Standard) ||
        kind == static_cast<int>(ShaderKind::StandardVertexLit) ||
        kind == static_cast<int>(ShaderKind::UnlitTexture)) {
        Texture* t = m.mainTexture().get();
        gl_->state.bindTexture(0, gl_->texture(t),
                               gl_->sampler(t, true, options_.quality != RenderQuality::High));
    }
}

std::uint64_t Renderer::batchKey(const OpaqueDraw& d) const {
    // Each mesh's part (FNV-1a over what it is, where, then scrambled) is summed, so the key
    // names the batch's contents in any order: the same meshes met in another order as the
    // camera turns draw the same pixels, and are drawn from the copy kept on the GPU.
    std::uint64_t key = 0;
    for (std::uint32_t i = d.first; i < d.first + d.count; ++i) {
        const OpaqueItem& item = opaque_[i];
        // The start value and the multiplier below are the standard ones of 64-bit FNV-1a.
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, std::size_t size) {
            const auto* b = static_cast<const unsigned char*>(data);
            for (std::size_t k = 0; k < size; ++k) {
                h ^= b[k];
                h *= 1099511628211ull;
            }
        };
        const Mesh* mesh = item.renderer->mesh.get();
        const std::uint64_t version = mesh->version();
        // Hashes the mesh's address and not its contents; the version stands for those, so an
        // edited mesh gives a new key. The material is left out because the kept copy is geometry
        // and its uniforms are set at each draw.
        mix(&mesh, sizeof mesh);
        mix(&version, sizeof version);
        mix(&item.model, sizeof item.model);
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        h ^= h >> 31;
        // A sum does not depend on the order, and unsigned overflow simply wraps. Joining the
        // parts by exclusive or would make two equal meshes at the same place cancel out to
        // nothing.
        key += h;
    }
    // A key of 0 is what drawBatch gives moving batches, so a real sum of 0 is turned into 1.
    return key == 0 ? 1 : key;
}

bool Renderer::seenRecently(std::uint64_t key) const {
    for (std::uint64_t k : recentBatches_)
        if (k == key)
            return true;
    return false;
}

// Draws several meshes of one material in one call, with their vertices already brought into world
// space. The vertices are built only when no kept copy is found, which is where still scenery
// saves its time.
void Renderer::drawBatch(const OpaqueDraw& d) {
    const OpaqueItem& head = opaque_[d.first];
    // A batch whose meshes have not moved since it was last drawn is drawn from the copy
    // kept on the GPU; one seen for the first time is streamed, and kept when seen again.
    // One of meshes on the move is streamed every time.
    const std::uint64_t key = head.moving ? 0 : batchKey(d);
    const GlBackend::KeptBatch* kept =
        head.moving ? nullptr : gl_->findKeptBatch(key, frameNumber_);
    if (!kept) {
        batchVertices_.clear();
        batchIndices_.clear();
        for (std::uint32_t i = d.first; i < d.first + d.count; ++i) {
            const OpaqueItem& item = opaque_[i];
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
            GlBackend::appendWorldVertices(*item.renderer->mesh, item.model, normal, batchVertices_,
                                           batchIndices_);
        }
        // Moving batches are neither remembered nor kept: their contents would differ in the next
        // frame.
        if (head.moving) {
        } else if (seenRecently(key)) {
            // If nothing can be kept the pointer stays null, and the vertices just built are
            // streamed below.
            kept = gl_->keepBatch(key, frameNumber_, batchVertices_, batchIndices_);
        } else {
            // The keys sit in a ring: when it is full the new key takes the place of the oldest,
            // and a batch forgotten this way is streamed once more before it is kept.
            recentBatches_[recentNext_] = key;
            recentNext_ = (recentNext_ + 1) % kRecentBatches;
        }
    }
    MeshProgram& p = useMeshProgram(head.shader, head.shadowed);
    if (!passDepthOnly_)
        setMaterialUniforms(p, *head.material, head.shader);
    if (!kept) {
        drawStreamed(p, batchVertices_, batchIndices_);
        return;
    }
    // The kept vertices are in world space, so the matrices must change nothing.
    const glm::mat4 model(1.0f);
    const glm::mat3 normal(1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    gl_->state.bindVertexArray(kept->vao);
    glDrawElements(GL_TRIANGLES, kept->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

// Program `p` must already be in use with its material set; this adds the matrices and the
// vertices.
void Renderer::drawStreamed(const MeshProgram& p, const std::vector<MeshVertex>& vertices,
                            const std::vector<std::uint32_t>& indices) {
    // The vertices are in the world already.
    const glm::mat4 model(1.0f);
    const glm::mat3 normal(1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    gl_->streamWorld(vertices, indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

// Shared by sprite runs, blob shadows and particles, whose colours sit in the vertices; the white
// colour and the plain texture transform leave those as they are. Blending, depth and culling are
// left to the caller.
void Renderer::drawStreamedUnlit(Texture* texture, const std::vector<MeshVertex>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
    MeshProgram& p = useMeshProgram(static_cast<int>(ShaderKind::UnlitTexture));
    glUniform4f(p.color, 1, 1, 1, 1);
    glUniform4f(p.uvTransform, 1, 1, 0, 0);
    gl_->state.bindTexture(0, gl_->texture(texture), gl_->sampler(texture, false));
    drawStreamed(p, vertices, indices);
}

void Renderer::drawMeshItem(const OpaqueItem& item) {
    Mesh& mesh = *item.renderer->mesh;
    MeshProgram& p = useMeshProgram(item.shader, item.shadowed);
    if (!gl_->bindMesh(mesh))
        return;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // The depth program needs just the position, so normals and material are not sent in the
    // shadow pass.
    if (!passDepthOnly_) {
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
        setMaterialUniforms(p, *item.material, item.shader);
    }
    // GL takes the start as a byte offset into the bound index buffer: first index 300 at 4 bytes
    // each is offset 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(item.firstIndex) *
                                                 sizeof(std::uint32_t)));
    ++stats_.drawCalls;
}

void Renderer::drawSpriteItem(SpriteRenderer& s) {
    const Sprite& sprite = *s.sprite;
    Texture* tex = sprite.texture().get();
    // The texture's size is divided by below, so an empty one is left out.
    if (tex->width() <= 0 || tex->height() <= 0)
        return;
    MeshProgram& p = useMeshProgram(static_cast<int>(ShaderKind::UnlitTexture));
    if (!gl_->bindMesh(gl_->unitQuad()))
        return;
    const Vector2 size = s.size();
    const Vector2 pivot = sprite.pivot();
    // The steps apply to the quad in reverse: sized, shifted so that the pivot is at the origin,
    // mirrored, placed in the world. With size 2 by 1 and pivot (0.5, 0), corner (1, 1) goes to
    // (2, 1), then (1, 1), and with flipX to (-1, 1). Mirroring after the shift keeps the pivot in
    // place.
    glm::mat4 model = s.transform().localToWorldMatrix().m;
    model = glm::scale(model, glm::vec3(s.flipX ? -1.0f : 1.0f, s.flipY ? -1.0f : 1.0f, 1.0f));
    model = glm::translate(model, glm::vec3(-pivot.x * size.x, -pivot.y * size.y, 0));
    model = glm::scale(model, glm::vec3(size.x, size.y, 1));
    const glm::mat3 normal(1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(p.color, s.color.r, s.color.g, s.color.b, s.color.a);
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const Rect r = sprite.rect();
    // Scale and offset cut the sprite's part out of the texture: in one 128 wide, a rect at x 32
    // of width 64 gives scale 0.5 and offset 0.25, so u runs from 0.25 to 0.75.
    glUniform4f(p.uvTransform, r.width / tw, r.height / th, r.x / tw, r.y / th);
    gl_->state.bindTexture(0, gl_->texture(tex), gl_->sampler(tex, false));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gl_->unitQuad().gpuIndexCount),
                   GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

// Does on the CPU what drawSpriteItem does with uniforms, so the two must place and cut sprites
// alike. The run shares one texture. Its quads keep their sorted order in the index buffer, so
// they blend as they would one by one.
void Renderer::drawSpriteRun(std::size_t first, std::size_t end) {
    const Sprite& head = *static_cast<SpriteRenderer*>(transparent_[first].object)->sprite;
    Texture* tex = head.texture().get();
    if (tex->width() <= 0 || tex->height() <= 0)
        return;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    batchVertices_.clear();
    batchIndices_.clear();
    for (std::size_t i = first; i < end; ++i) {
        const SpriteRenderer& s = *static_cast<SpriteRenderer*>(transparent_[i].object);
        const Sprite& sprite = *s.sprite;
        const Vector2 size = s.size();
        const Vector2 pivot = sprite.pivot();
        glm::mat4 model = s.transform().localToWorldMatrix().m;
        model = glm::scale(model, glm::vec3(s.flipX ? -1.0f : 1.0f, s.flipY ? -1.0f : 1.0f, 1.0f));
        model = glm::translate(model, glm::vec3(-pivot.x * size.x, -pivot.y * size.y, 0));
        model = glm::scale(model, glm::vec3(size.x, size.y, 1));
        const Rect r = sprite.rect();
        // Each sprite may have its own tint, so it goes into the vertices, as bytes.
        const std::uint8_t cr = byteOf(s.color.r), cg = byteOf(s.color.g), cb = byteOf(s.color.b),
                           ca = byteOf(s.color.a);
        const auto base = static_cast<std::uint32_t>(batchVertices_.size());
        constexpr float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            const glm::vec4 w = model * glm::vec4(c[0], c[1], 0, 1);
            batchVertices_.push_back({w.x, w.y, w.z, 0, 0, -1, (r.x + c[0] * r.width) / tw,
                                      (r.y + c[1] * r.height) / th, cr, cg, cb, ca});
        }
        // Two triangles along the diagonal from corner 0 to corner 2. The base moves them to this
        // sprite's own corners: the second sprite starts at 4 and uses 4, 7, 6 and 4, 6, 5.
        for (std::uint32_t k : {0u, 3u, 2u, 0u, 2u, 1u})
            batchIndices_.push_back(base + k);
    }
    drawStreamedUnlit(tex, batchVertices_, batchIndices_);
}

void Renderer::drawBlobShadows() {
    // A soft dark patch under each car and character, in the object's horizontal plane; over
    // the opaque picture, under everything see-through.
    GlState& st = gl_->state;
    batchVertices_.clear();
    batchIndices_.clear();
    // Outside a camera's pass there is no mask to go by, and all bits set lets layers 0 to 31
    // through.
    const int mask = passCamera_ ? passCamera_->cullingMask : ~0;
    for (BlobShadow* b : rt_.enabledOfKind<BlobShadow>()) {
        if (&b->runtime() != &rt_ || !layerVisible(mask, b->sceneObject().layer()))
            continue;
        const glm::mat4 model = b->transform().localToWorldMatrix().m;
        const std::uint8_t a = byteOf(b->opacity);
        // The corners run from -1 to 1, so half the size is the reach to each side; the size's y
        // is the length along the object's z.
        const float hx = b->size.x * 0.5f, hz = b->size.y * 0.5f;
        constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const auto base = static_cast<std::uint32_t>(batchVertices_.size());
        for (const auto& c : corners) {
            // The patch is laid out in the object's own space, so it turns and scales with the
            // object.
            const glm::vec4 w =
                model * glm::vec4(b->center.x + c[0] * hx, b->center.y, b->center.z + c[1] * hz, 1);
            batchVertices_.push_back(
                {w.x, w.y, w.z, 0, 1, 0, (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f, 0, 0, 0, a});
        }
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            batchIndices_.push_back(base + k);
    }
    // Leaves before the GL state is touched, so there is nothing to put back.
    if (batchIndices_.empty())
        return;
    st.setBlend(true);
    st.setDepth(true, false);
    st.setCull(false);
    drawStreamedUnlit(gl_->softDot().get(), batchVertices_, batchIndices_);
    st.setBlend(false);
    st.setDepth(true, true);
    st.setCull(true);
}

// Builds a square for each particle that faces the camera, spanned by the camera's right and up
// directions. The squares are drawn in the order the system holds them.
void Renderer::drawParticles(ParticleSystem& ps, const Camera& camera) {
    const Vector3 right = camera.transform().right(), up = camera.transform().up();
    particleVertices_.clear();
    particleIndices_.clear();
    // Room for the most the system can hold, so a growing cloud never grows the buffers.
    const auto most = static_cast<std::size_t>(std::max(ps.maxParticles, 0));
    particleVertices_.reserve(most * 4);
    particleIndices_.reserve(most * 6);
    for (const Particle& pt : ps.particles()) {
        const Color c = ps.colorOf(pt);
        const std::uint8_t r = byteOf(c.r), g = byteOf(c.g), b = byteOf(c.b), a = byteOf(c.a);
        // Half the size to each side of the centre: a particle of size 2 reaches one unit to the
        // left and one to the right.
        const Vector3 hr = right * (pt.size * 0.5f), hu = up * (pt.size * 0.5f);
        const Vector3 corners[4] = {pt.position - hr - hu, pt.position + hr - hu,
                                    pt.position + hr + hu, pt.position - hr + hu};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        const auto base = static_cast<std::uint32_t>(particleVertices_.size());
        for (int i = 0; i < 4; ++i)
            particleVertices_.push_back(
                {corners[i].x, corners[i].y, corners[i].z, 0, 0, -1, us[i], vs[i], r, g, b, a});
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
            particleIndices_.push_back(base + k);
    }
    drawStreamedUnlit(ps.texture ? ps.texture.get() : gl_->softDot().get(), particleVertices_,
                      particleIndices_);
}

// Waits until the GPU has carried out all commands given so far; in null mode there is nothing to
// wait for.
void Renderer::finish() {
    if (gl_)
        glFinish();
}

// Gives the screen image at full size, without alpha. In null mode it is filled with the colour
// the last clearing camera left, so callers get a texture of the right size in both cases.
TexturePtr Renderer::readScreen() {
    auto t = std::make_shared<Texture>(width_, height_, TextureFormat::RGB24, "Screen");
    if (gl_)
        gl_->readPixels(screenFbo_, width_, height_, *t);
    else
        t->fill(nullScreenColor_);
    return t;
}

// Saves what is in the screen image at the moment and draws nothing itself, so a frame has to be
// rendered first. A failed write is logged and reported as false.
bool Renderer::screenshot(const std::filesystem::path& path) {
    TexturePtr t = readScreen();
    if (!saveTexturePng(*t, path)) {
        log::error("Screenshot could not be written to " + path.string());
        return false;
    }
    return true;
}

} // namespace engine
