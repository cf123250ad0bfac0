// The GL ES 3.0 side of the renderer, shared by every Renderer of the process: the device
// (window or headless context, made once and kept), the shader programs, lazy uploads of
// textures and meshes, render targets and pixel read-back. Internal to engine/render.
#pragma once

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/GlState.h"

#include <GLES3/gl3.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Built-in mesh shaders; material shader names map onto these. A material with no texture
/// is drawn by the variant that samples none (a white texel changes nothing, but sampling it
/// is most of what a pixel costs on a software rasteriser).
/// The Shadowed variants also darken the sunlight where the shadow map says it is blocked
/// (the per-pixel ones with a wide filter, the vertex-lit ones with one lookup); the
/// VertexLit variants work the light out per vertex (the lower quality levels); DepthOnly
/// writes nothing but depth (the shadow map).
enum class ShaderKind {
    Standard,
    UnlitColor,
    UnlitTexture,
    StandardUntextured,
    StandardShadowed,
    StandardUntexturedShadowed,
    DepthOnly,
    StandardVertexLit,
    StandardUntexturedVertexLit,
    StandardVertexLitShadowed,
    StandardUntexturedVertexLitShadowed,
    Count
};

struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normalMat = -1, uvTransform = -1, cameraPos = -1, color = -1,
          lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1, mainTex = -1,
          shadowMatrix = -1, shadowMap = -1, shadowNormalOffset = -1;
    std::uint64_t passStamp = 0; // the camera pass whose frame uniforms are loaded
    const char* defines = "";    // the variant's switches in the shared source
};

/// Where one copy of a mesh drawn many times by one call is placed (model and normal matrix).
struct MeshInstance {
    glm::mat4 model;
    glm::mat3 normal;
};

struct OverlayProgram {
    GLuint id = 0;
    GLint screen = -1, tex = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj = -1, top = -1, horizon = -1, ground = -1;
};

/// Vertex layout of every mesh and world quad: position, normal, uv, colour (bytes).
struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    std::uint8_t r, g, b, a;
};

class GlBackend {
public:
    /// The backend of the process, made on the first call with a GPU mode; nullptr and
    /// `error` when no context can be had. Later calls reuse the first device.
    static GlBackend* acquire(RenderMode mode, int width, int height, const std::string& title,
                              std::string& error);
    /// The live backend, or nullptr when no GL context was ever made.
    static GlBackend* instance();

    GraphicsDevice& device() { return *device_; }
    /// Compiles and links a GLSL ES 3.0 program (the version line is added); 0 and `error`
    /// on failure.
    static GLuint linkProgram(const char* vertex, const char* fragment, std::string& error);
    GlState state;

    MeshProgram& meshProgram(ShaderKind kind) { return meshPrograms_[static_cast<int>(kind)]; }
    /// The variant that takes each copy's placement from the instances bound with
    /// bindInstances (linked on first use); nullptr (logged once) when it cannot be made.
    MeshProgram* instancedMeshProgram(ShaderKind kind);
    OverlayProgram overlay;
    SkyProgram sky;

    /// The texture's GL name, uploading its pixels when they changed; white for nullptr.
    GLuint texture(Texture* tex);
    /// Sampler for a texture: repeat for materials, clamp for sprites and the UI; render
    /// targets have no mipmaps unless they ask for them (RenderTexture::mipmaps). `oneMip`
    /// (materials at the lower quality levels) reads one mip level instead of blending two, half
    /// the texel reads.
    GLuint sampler(const Texture* tex, bool repeat, bool oneMip = false) const;
    /// Uploads the mesh when its data changed (vertices, triangles grouped into chunks);
    /// false when it has nothing to draw.
    bool uploadMesh(Mesh& mesh);
    /// Binds the mesh's vertex array (uploading changed data); false when it has nothing to draw.
    bool bindMesh(Mesh& mesh);
    /// Appends the mesh's vertices placed in the world by `model` (normals by `normal`) and its
    /// triangles, for drawing several small meshes of one material in one call. The mesh must
    /// have been uploaded (its index count is the one drawn).
    static void appendWorldVertices(const Mesh& mesh, const glm::mat4& model,
                                    const glm::mat3& normal, std::vector<MeshVertex>& vertices,
                                    std::vector<std::uint32_t>& indices);
    /// Binds the mesh (uploading changed data) with these placements of it, for one
    /// instanced draw with an instanced program; false when the mesh has nothing to draw.
    bool bindInstances(Mesh& mesh, const std::vector<MeshInstance>& instances);
    /// Makes the framebuffer of a render texture (cleared to transparent) if it has none.
    void ensureRenderTarget(RenderTexture& rt);
    /// Makes the mip levels of a render texture's colour from its top level.
    void makeMipmaps(RenderTexture& rt);
    /// The sun's shadow map: a depth-only framebuffer `size` texels square (made or remade
    /// on demand), and a second one as large that keeps the depths of the casters standing
    /// still; false (logged) when they cannot be made.
    bool ensureShadowTarget(int size);
    GLuint shadowFramebuffer() const { return shadowFbo_; }
    GLuint shadowTexture() const { return shadowDepth_; }
    GLuint stillShadowFramebuffer() const { return stillFbo_; }
    /// Changes each time the shadow maps are made anew (their depths are then undefined).
    std::uint64_t shadowTargetsMade() const { return shadowTargetsMade_; }
    /// Starts this frame's shadow map from the kept depths of the still casters; the shadow
    /// map's framebuffer is bound afterwards.
    void copyStillShadows();
    /// Filtered depth comparison for the shadow map.
    GLuint shadowSampler() const { return samplerShadow_; }
    /// A colour + depth framebuffer of this size (colour in a texture); false on failure.
    bool createTarget(int width, int height, GLuint& fbo, GLuint& color, GLuint& depth);
    /// Reads the framebuffer's pixels into `out` (rows bottom first).
    void readPixels(GLuint fbo, int width, int height, Texture& out);

    /// A 1x1 quad in the xy plane from (0,0) to (1,1), facing -z (sprites).
    Mesh& unitQuad() { return unitQuad_; }
    /// A soft round dot (default particle look).
    const TexturePtr& softDot() const { return softDot_; }
    /// Streams world-space vertices and indices for one draw; binds their vertex array.
    void streamWorld(const std::vector<MeshVertex>& vertices,
                     const std::vector<std::uint32_t>& indices);
    /// A batch of meshes that stayed where they were, kept on the GPU under a key of what it
    /// holds, so it is neither transformed nor uploaded again while nothing in it moves.
    struct KeptBatch {
        std::uint64_t key = 0;
        std::uint64_t lastUsed = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    static constexpr std::size_t kKeptBatches = 64;
    /// The kept batch of `key` (marked used at `frame`), or nullptr.
    const KeptBatch* findKeptBatch(std::uint64_t key, std::uint64_t frame);
    /// Keeps these world-space vertices under `key`, in the slot used least recently.
    const KeptBatch* keepBatch(std::uint64_t key, std::uint64_t frame,
                               const std::vector<MeshVertex>& vertices,
                               const std::vector<std::uint32_t>& indices);

    /// A new pass stamp, so programs reload their frame uniforms.
    std::uint64_t nextPassStamp() { return ++passStamp_; }

    ~GlBackend();

private:
    GlBackend() = default;
    bool init(std::string& error);

    std::unique_ptr<GraphicsDevice> device_;
    MeshProgram meshPrograms_[static_cast<int>(ShaderKind::Count)];
    MeshProgram instancedPrograms_[static_cast<int>(ShaderKind::Count)];
    bool instancedFailed_[static_cast<int>(ShaderKind::Count)] = {};
    GLuint instanceVao_ = 0, instanceVbo_ = 0;
    std::size_t instanceVboSize_ = 0;
    GLuint white_ = 0;
    GLuint samplerRepeatMip_ = 0, samplerClampMip_ = 0, samplerRepeat_ = 0, samplerClamp_ = 0;
    GLuint samplerRepeatOneMip_ = 0, samplerShadow_ = 0;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    GLuint stillFbo_ = 0, stillDepth_ = 0;
    int shadowSize_ = 0;
    std::uint64_t shadowTargetsMade_ = 0;
    Mesh unitQuad_{"Quad"};
    TexturePtr softDot_;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    std::size_t streamVboSize_ = 0, streamIboSize_ = 0;
    KeptBatch kept_[kKeptBatches];
    std::vector<MeshVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
    std::vector<std::uint8_t> scratchPixels_;
    std::uint64_t passStamp_ = 0;
};

} // namespace engine
