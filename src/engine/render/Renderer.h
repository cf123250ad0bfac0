// The renderer service: owns the screen image and draws a frame. A frame renders every
// enabled camera (those targeting render textures first, then those targeting the screen,
// each group in depth order), then lens flares and the registered overlays (UI, ads) through
// ScreenDraw, then presents (windowed). One drawing path serves the window and headless
// modes (the screen is a framebuffer object of the screen size); the null mode has no GPU:
// render textures are cleared to their camera's colour on the CPU and screenshots give the
// clear colour. The app makes it with Renderer::create and calls renderFrame() after each step.
#pragma once

#include "engine/core/Screen.h"
#include "engine/core/Service.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/ScreenLook.h"
#include "engine/render/Texture.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class Camera;
class GlBackend;
class GlScreenDraw;
class NullScreenDraw;
class RenderTexture;
class ScreenLookPass;
class ShadowFraming;
class Material;
class Frustum;
struct WorldBox;
class Light;
class Transform;
class MeshRenderer;
class SpriteRenderer;
class ParticleSystem;
struct MeshProgram;
struct MeshVertex;
struct MeshInstance;
enum class ShaderKind;

struct RendererDef {
    RenderMode mode = RenderMode::Null;
    int width = 1280;
    int height = 720;
    std::string title = "Velqor Drive";
};

/// Per-scene look: fog, ambient light and the gradient sky of cameras that clear to "Sky".
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientLight{0.35f, 0.36f, 0.4f, 1};
    Color skyTopColor{0.22f, 0.42f, 0.78f, 1};
    Color skyHorizonColor{0.72f, 0.82f, 0.92f, 1};
    Color skyGroundColor{0.36f, 0.34f, 0.32f, 1};
};

/// How a camera pass picks and orders what it draws. All on in the game; a test turns them
/// off to check that the picture does not depend on them.
struct RenderOptions {
    bool cull = true;    // skip meshes and mesh chunks outside the view
    bool sort = true;    // opaque meshes front to back within their queue
    bool batch = true;   // small meshes of one material drawn together (needs sort)
    bool shadows = true; // the sun's shadows, where the scene's light casts them
    RenderQuality quality = RenderQuality::High; // see RenderQuality.h
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int overlayBatches = 0;
    int stillShadowDraws = 0; // the kept depths of the still shadow casters drawn anew
};

class Renderer : public Service {
public:
    /// A null-mode renderer (what Runtime::service<Renderer>() makes); open() picks a GPU mode.
    explicit Renderer(Runtime& rt);
    ~Renderer() override;

    /// The runtime's renderer, opened in `def.mode`. A GPU mode that cannot be had logs why
    /// and leaves the renderer in null mode (returned either way; check mode()).
    static Renderer& create(Runtime& rt, const RendererDef& def);
    /// Switches to `def.mode` at `def.width` x `def.height` (also the game's Screen size).
    /// False (logged) when the device cannot be made; the renderer then stays in null mode.
    bool open(const RendererDef& def);
    /// A new screen size (the browser's page turned or resized): the screen image is made
    /// anew at that size and the game's Screen follows; the window keeps its device. False
    /// (the old size kept) when the new image cannot be made.
    bool resizeScreen(int width, int height);

    RenderMode mode() const { return mode_; }
    bool hasGpu() const { return gl_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The device description ("EGL surfaceless: llvmpipe ..."), empty in null mode.
    const std::string& deviceInfo() const { return deviceInfo_; }
    /// The SDL window in windowed mode, else nullptr.
    void* nativeWindow() const;

    RenderSettings& settings() { return settings_; }
    RenderOptions& options() { return options_; }
    /// With auto quality on, each frame's timing picks options().quality (starting at High):
    /// down a level when frames stay over 1/60 s, back up when they have room.
    void setAutoQuality(bool on);
    bool autoQuality() const { return autoQuality_; }
    /// The 3D picture's size at Low, as a share of the screen on each axis.
    static constexpr float kLowResolutionScale = 0.7f;

    void addOverlay(OverlayDrawer& drawer);
    void removeOverlay(OverlayDrawer& drawer);

    /// Draws one frame (cameras, flares, overlays) and presents it.
    void renderFrame();
    /// Renders one camera into its target now (Camera::render()).
    void renderCamera(Camera& camera);
    /// Waits until the GPU has finished (benchmarks).
    void finish();

    /// The screen image (RGB24, rows bottom first).
    TexturePtr readScreen();
    /// Writes the screen image as a PNG at a full path (atomic replace). False (logged) on failure.
    bool screenshot(const std::filesystem::path& path);

    const RenderStats& stats() const { return stats_; }

    /// The look graded over the 3D picture of every frame (after the cameras, before the
    /// flares and overlays); nullopt for none. Without a GPU it changes nothing.
    void setScreenLook(std::optional<ScreenLook> look) { look_ = std::move(look); }
    const std::optional<ScreenLook>& screenLook() const { return look_; }
    /// Grades the image of a render texture in place (a photo taken with a look).
    void applyLook(RenderTexture& target, const ScreenLook& look);

private:
    struct DrawItem {
        int kind; // 0 mesh, 1 sprite, 2 particles
        void* object;
        int order;
        float distance;
        std::size_t sequence;
    };

    /// One opaque mesh, or a run of neighbouring chunks of a wide one, that the camera sees.
    struct OpaqueItem {
        MeshRenderer* renderer;
        const Material* material;
        glm::mat4 model;
        int queue;
        int shader;
        unsigned firstIndex, indexCount; // the part of the mesh's index buffer drawn
        bool small;
        bool shadowed; // lies where the shadow map reaches: drawn with the shadow lookup
        float distance;
        std::size_t sequence;
        bool moving = false; // moved lately: kept out of the batches of meshes standing still
    };
    /// A run of opaque items drawn by one call: one item, a batch placed in the world on the
    /// CPU, or copies of one mesh placed by the GPU.
    struct OpaqueDraw {
        int queue;
        float distance;
        std::size_t sequence;
        std::uint32_t first, count;
        bool instanced = false;
    };
    /// A mesh renderer that can be drawn this frame, placed once for every pass.
    struct SceneMesh {
        MeshRenderer* renderer;
        glm::mat4 model;
        Vector3 centre, extent; // the world box around all of it
        int layer;
        int shader;
        bool seeThrough; // drawn with the transparent meshes
        bool small;      // may join a batch
        bool moving;
    };
    /// Meshes up to this size join the batches of their material...
    static constexpr std::size_t kBatchedMeshVertices = 1024;
    /// ...up to this many vertices a batch.
    static constexpr std::size_t kBatchVertices = 32768;
    /// A mesh counts as moving for this many frames after it last moved (or its data
    /// changed), so one that pauses for a moment does not join and leave batches.
    static constexpr std::uint64_t kMovingFrames = 30;

    void collectCameras();
    const Light* sceneLight() const;
    void renderShadowMap(); // ShadowPass.cpp
    /// Leaves the shadow casters that have stood still in opaque_, moves the others to
    /// movingCasters_, and returns a hash of what the still ones hold and where.
    std::uint64_t splitMovingCasters();
    /// Notes what this frame's cameras see, so the shadow map leaves out the casters whose
    /// shadows cannot fall there.
    void prepareCasterCulling();
    /// Whether a caster inside this box can shade anything the cameras of the shadow map see.
    bool castsIntoView(const WorldBox& box) const;
    /// Whether the shadow map drawn last holds every caster that can shade this camera's view.
    bool shadowMapServes(const Camera& camera) const;
    /// The drawable mesh renderers and where they are, for every pass of this frame.
    void gatherMeshes();
    void collectOpaque(int cullingMask, const Frustum& frustum);
    /// Groups the sorted moving items of one queue, material and shadow lookup from `first`
    /// on: copies of one mesh become instanced draws, the rest CPU batches. Returns the end.
    std::size_t groupMoving(std::size_t first);
    /// Whether the box is in the pass's view (and, with `onlyIntoView`, can shade what the
    /// frame's cameras see); its distance and whether the shadow map reaches it.
    bool boxInView(const WorldBox& box, const Frustum& frustum, bool onlyIntoView, float& distance,
                   bool& shadowed) const;
    bool chunkInView(const Mesh::GpuChunk& chunk, const glm::mat4& model, const Frustum& frustum,
                     bool onlyIntoView, float& distance, bool& shadowed) const;
    /// Where the screen cameras draw this frame: the screen, or at Low the smaller picture
    /// scaled up onto it before the overlays; false when that picture cannot be made.
    bool beginScenePicture();
    void endScenePicture();
    void trackFrameTime(std::chrono::steady_clock::time_point presentStart);
    void drawBlobShadows();
    template <typename Item> bool drawsBefore(const Item& a, const Item& b) const;
    void drawOpaque();
    void drawSky(const glm::mat4& viewProj);
    void drawTransparent(const Camera& camera, const Frustum& frustum);
    static void boundsOfChunks(const Mesh& mesh, Vector3& min, Vector3& max);
    void setMaterialUniforms(const MeshProgram& p, const Material& m, int kind);
    void drawBatch(const OpaqueDraw& d);
    void drawInstanced(const OpaqueDraw& d);
    /// What a batch holds (its meshes, their data's versions and where they are), hashed.
    std::uint64_t batchKey(const OpaqueDraw& d) const;
    bool seenRecently(std::uint64_t key) const;
    /// Draws vertices already placed in the world, streamed for this one call.
    void drawStreamed(const MeshProgram& p, const std::vector<MeshVertex>& vertices,
                      const std::vector<std::uint32_t>& indices);
    /// The same with the unlit textured program, white, untiled.
    void drawStreamedUnlit(Texture* texture, const std::vector<MeshVertex>& vertices,
                           const std::vector<std::uint32_t>& indices);
    void renderCameraGpu(Camera& camera);
    void renderCameraNull(Camera& camera);
    void drawOverlays();
    /// Grades the screen image by `look_` (ScreenLookPass.cpp).
    void applyScreenLook();
    void closeGpu();
    int shaderKindOf(const Material& m);
    /// The per-vertex-lit kind for a faceted mesh's lit kind (the same picture for less work).
    static int litPerVertexWhereExact(int kind, const Mesh& mesh);
    MeshProgram& useMeshProgram(int kind, bool shadowed = false);
    /// The instanced variant of the same program, or nullptr when there is none.
    MeshProgram* useInstancedProgram(int kind, bool shadowed);
    /// The program variant this pass draws a material's shader kind with.
    ShaderKind passShaderKind(int kind, bool shadowed) const;
    /// Makes the program current with this pass's uniforms loaded.
    MeshProgram& usePassProgram(MeshProgram& p);
    void drawMeshItem(const OpaqueItem& item);
    void drawSpriteItem(SpriteRenderer& s);
    /// Sprites first..end-1 of the blended list, all of one texture, in one draw.
    void drawSpriteRun(std::size_t first, std::size_t end);
    void drawParticles(ParticleSystem& p, const Camera& camera);

    Runtime& rt_;
    RenderMode mode_ = RenderMode::Null;
    int width_ = Screen::width();
    int height_ = Screen::height();
    std::string deviceInfo_;
    RenderSettings settings_;
    RenderOptions options_;
    RenderStats stats_;

    GlBackend* gl_ = nullptr;
    unsigned screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    // The Low picture's target, and the target the screen cameras draw into this frame.
    unsigned lowFbo_ = 0, lowColor_ = 0, lowDepth_ = 0;
    int lowWidth_ = 0, lowHeight_ = 0;
    unsigned sceneFbo_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    bool autoQuality_ = false;
    QualityGovernor governor_;
    std::chrono::steady_clock::time_point lastPresentEnd_{};
    std::unique_ptr<GlScreenDraw> screenDraw_;
    std::unique_ptr<NullScreenDraw> nullDraw_;
    Color nullScreenColor_ = Color::black();

    std::optional<ScreenLook> look_;
    std::unique_ptr<ScreenLookPass> lookPass_;

    std::vector<OverlayDrawer*> overlays_;
    bool overlaysDirty_ = false;
    bool drawingOverlays_ = false;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> transparent_;
    std::vector<SceneMesh> sceneMeshes_;
    std::vector<OpaqueItem> opaque_;
    std::vector<OpaqueItem> singles_; // scratch of groupMoving
    std::vector<OpaqueDraw> draws_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshVertex> batchVertices_;
    // Keys of the batches streamed lately: one seen again is kept on the GPU (GlBackend).
    static constexpr std::size_t kRecentBatches = 256;
    std::uint64_t recentBatches_[kRecentBatches] = {};
    std::size_t recentNext_ = 0;
    std::uint64_t frameNumber_ = 0;
    std::vector<std::uint32_t> batchIndices_;
    std::set<std::string> warnedShaders_;

    // The camera pass being drawn.
    std::uint64_t passStamp_ = 0;
    const Camera* passCamera_ = nullptr;
    float passViewProj_[16] = {};
    Vector3 passCameraPos_;
    Vector3 passLightDir_{0, -1, 0};
    Color passLightColor_ = Color::black();
    bool passDepthOnly_ = false; // drawing the shadow map
    bool passShadows_ = false;   // lit meshes read the shadow map
    bool shadowsReady_ = false;  // this frame's shadow map is drawn
    glm::mat4 shadowMatrix_{1.0f};
    glm::mat4 shadowViewProj_{1.0f};
    const Frustum* shadowFrustum_ = nullptr; // the shadow map's box, during a camera pass
    float shadowNormalOffset_ = 0;           // metres off the surface a lookup is made
    // The cameras the shadow map is drawn for, with their view-projections then; casters
    // are culled against their views swept along the sunlight when casterCulling_ is on.
    struct ShadowReceiver {
        const Camera* camera;
        glm::mat4 viewProj;
    };
    std::vector<ShadowReceiver> shadowReceivers_;
    std::vector<Frustum> receiverViews_;
    glm::vec3 sunlight_{0, -1, 0};
    bool casterCulling_ = false;
    std::unique_ptr<ShadowFraming> shadowFraming_;
    std::vector<OpaqueItem> movingCasters_;
    int onDemandCameras_ = 0; // cameras drawn by renderCamera since the last frame
    // What the kept depths of the still casters hold, and for which of the backend's maps.
    std::uint64_t stillSignature_ = 0;
    std::uint64_t stillTargets_ = 0;
    bool stillValid_ = false;
    std::vector<MeshVertex> particleVertices_;
    std::vector<std::uint32_t> particleIndices_;
};

} // namespace engine
