/*
 * Owns the OpenGL ES objects behind drawing: the shader programs, samplers, streaming buffers,
 * kept batches and shadow maps, plus the uploads of textures and meshes. acquire() makes the
 * device and its context first, then init() builds the fixed objects, and the one backend stays
 * until the process ends. Textures and meshes are uploaded when first asked for and again when
 * their version has moved on. Most binds go through `state`, a record of what is bound, so code
 * that calls GL directly has to bring that record back into line. The gpu:: functions at the end
 * free objects and do nothing when there is no backend.
 */
#include "engine/render/detail/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/render/GpuRelease.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Textures and meshes kept in statics (a class-wide field) are released at exit, possibly
// after the backend's own static is gone; this flag, trivially destructible, tells them so.
bool g_backendGone = false;

// The reset comes first on purpose: unique_ptr clears its pointer before deleting, so instance()
// already answers null while the backend is being torn down. The flag then covers whatever is
// destroyed later.
struct BackendSlot {
    std::unique_ptr<GlBackend> backend;
    ~BackendSlot() {
        backend.reset();
        g_backendGone = true;
    }
};

// Null once the slot has been destroyed, so late callers do not touch a dead static.
std::unique_ptr<GlBackend>* backendSlot() {
    static BackendSlot slot;
    return g_backendGone ? nullptr : &slot.backend;
}

// The mesh programs. Whatever is the same across a triangle is worked out per vertex: the
// material colour times the vertex colour, the fog factor (linear in the distance, so
// interpolating it is exact) and, below High and on faceted meshes, the light itself. Where the
// light is per pixel the fog is clamped and mixed in per pixel too. Where the light is per
// vertex the fog goes into the vertex as well: the colour is scaled by the share of it left and
// the fog's own share comes as a colour to add (folded into the colour when there is neither
// texture nor shadow), so a pixel only multiplies and adds; the clamp at the fog's near and far
// ends then happens per vertex, which differs only on triangles that reach across one of them.
// Colours are mediump (all a phone's GPU needs for them); texture and shadow-map coordinates stay
// highp.
//
// Which fog a program takes follows from its defines: worked out once here, and put after the
// defines in front of both stages' source.
const char* kMeshFogChoice = R"(
#if !defined(LIT) || defined(VERTEX_LIT)
#define FOG_PER_VERTEX
#if defined(TEXTURED) || defined(SHADOWS)
#define FOG_ADDED
#endif
#endif
)";

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef INSTANCED
// One mesh drawn many times by one call: each copy brings its own placement.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
#define uModel aModel
#define uNormalMat aNormalMat
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
#endif
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
uniform vec3 uCameraPos;
uniform vec4 uColor;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
#ifdef FOG_PER_VERTEX
uniform vec3 uFogColor;
#ifdef FOG_ADDED
out vec3 vFogAdd;
#endif
#else
out float vFog;
#endif
#ifdef LIT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef VERTEX_LIT
#ifdef SHADOWS
out vec3 vSun;
#endif
#else
out vec3 vNormal;
#endif
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
#ifndef DEPTH_ONLY
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = uColor * aColor;
    float fog = uFog.x * length(world.xyz - uCameraPos) + uFog.y;
#ifndef FOG_PER_VERTEX
    vFog = fog;
#endif
#ifdef LIT
    vec3 n = normalize(uNormalMat * aNormal);
#ifdef VERTEX_LIT
    vec3 sun = uLightColor * max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    vSun = sun;
#else
    vColor.rgb *= uAmbient + sun;
#endif
#else
    vNormal = n;
#endif
#ifdef SHADOWS
    // Looked up a little off the surface along its normal, so a lit face never finds
    // itself in the map and shadows itself in stripes.
    vShadow = (uShadowMatrix * (world + vec4(n * uShadowNormalOffset, 0.0))).xyz;
#endif
#endif
#ifdef FOG_PER_VERTEX
    float left = clamp(fog, 0.0, 1.0);
#ifdef FOG_ADDED
    vColor.rgb *= left;
    vFogAdd = uFogColor * (1.0 - left);
#else
    vColor.rgb = mix(uFogColor, vColor.rgb, left);
#endif
#endif
#endif
}
)";

// Shadow takes away the sun's part of the light and leaves the ambient part, so a shaded pixel is
// not black. The factor 12 makes the shadow fade over the outer twelfth of the map on each side:
// at 0.04 from the rim its weight is 0.48, from about 0.083 inwards it is 1. Fog is applied after
// texture and light, so it is not darkened by them.
const char* kMeshFragment = R"(
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
#ifdef FOG_PER_VERTEX
#ifdef FOG_ADDED
in vec3 vFogAdd;
#endif
#else
in float vFog;
uniform vec3 uFogColor;
#endif
uniform sampler2D uMainTex;
out vec4 fragColor;
#ifdef LIT
// Shared with the vertex program, so of the same precision there.
uniform highp vec3 uAmbient;
#ifdef VERTEX_LIT
#ifdef SHADOWS
in vec3 vSun;
#endif
#else
uniform highp vec3 uLightDir;
uniform highp vec3 uLightColor;
in vec3 vNormal;
#endif
#endif
#ifdef SHADOWS
// The share of the sun reaching this point from one filtered depth comparison (a texel's
// worth of softness); outside the shadow map's square the sun is not blocked, and near its
// rim the shadow fades out so the square's edge never shows.
uniform highp sampler2DShadow uShadowMap;
in highp vec3 vShadow;
// No branches round the lookups: a software rasteriser samples a texture inside a branch
// that neighbouring pixels may take differently one pixel at a time, many times slower; out
// of the square or past the map's far end the weight of the lookup is simply 0.
float sunShare() {
    highp vec2 rim = min(vShadow.xy, 1.0 - vShadow.xy);
    float inside = clamp(min(rim.x, rim.y) * 12.0, 0.0, 1.0);
    float weight = vShadow.z < 1.0 ? inside : 0.0;
    float lit = texture(uShadowMap, vShadow);
    return mix(1.0, lit, weight);
}
#endif
void main() {
#ifdef DEPTH_ONLY
    fragColor = vec4(0.0);
#else
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uMainTex, vUv);
#endif
#ifdef LIT
#ifdef VERTEX_LIT
#ifdef SHADOWS
    c.rgb *= uAmbient + vSun * sunShare();
#endif
#else
    float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
#ifdef SHADOWS
    diffuse *= sunShare();
#endif
    c.rgb *= uAmbient + uLightColor * diffuse;
#endif
#endif
#ifdef FOG_ADDED
    c.rgb += vFogAdd;
#elif !defined(FOG_PER_VERTEX)
    c.rgb = mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0));
#endif
    fragColor = c;
#endif
}
)";

// Positions are pixels with the origin at the bottom left: on a screen of 800 by 600 the point
// (400, 300) lands at clip (0, 0), and (0, 0) at the corner (-1, -1).
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Texture times vertex colour; with the white texture bound this draws a plain coloured shape.
const char* kOverlayFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// One triangle over the whole target at the far plane, drawn after the opaque meshes with
// the depth test so only the pixels nothing covers are shaded. Each corner carries its ray
// (far-plane point minus near-plane point: affine across the screen for perspective and
// orthographic cameras alike), so a pixel only normalises it and picks a colour from the
// ground-horizon-top gradient.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Above the horizon the colour runs to the top's, below it to the ground's, each along its own
// curve: one pow of the height on whichever side the pixel is (a software rasteriser works out
// both sides of a choice and then picks one, so a pow on each side would cost it both).
const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = normalize(vRay).y;
    bool above = y >= 0.0;
    float t = pow(abs(y), above ? 0.6 : 0.4);
    fragColor = vec4(mix(uHorizon, above ? uTop : uGround, t), 1.0);
}
)";

// Returns 0 on failure, with the compiler's log in `error`, cut off at the size of the local
// buffer. The failed shader is deleted here, so the caller has nothing to free.
GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        error = std::string("shader compile: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program from two stages that share the same defines. The version line has to be the
// very first line of the source, which is why it is put on here and the shader texts do not carry
// one. Returns 0 on failure with `error` filled.
GLuint link(const char* vs, const char* fs, const std::string& defines, std::string& error) {
    const std::string head = "#version 300 es\n" + defines;
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, error);
    // Skipped when the vertex stage failed, so `error` keeps the first message.
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, head + fs, error) : 0;
    if (!v || !f) {
        if (v)
            glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away together with the program, so
    // both can be given up right after linking, whether or not it worked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        error = std::string("shader link: ") + info;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint makeSampler(bool repeat, bool mip) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    return s;
}

// Describes MeshVertex to the vertex array that is bound, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment. Both must be bound before the call, or the layout is recorded
// for the wrong buffer.
void meshAttributes() {
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    glEnableVertexAttribArray(3);
    // Colours are stored as four bytes; GL_TRUE scales them so that 255 reads as 1.0 in the
    // shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, r)));
}

// A variant that lacks a uniform gets location -1, which GL ignores when it is set, so one list
// serves all variants.
void locateMeshUniforms(MeshProgram& p) {
    p.model = glGetUniformLocation(p.id, "uModel");
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.normalMat = glGetUniformLocation(p.id, "uNormalMat");
    p.uvTransform = glGetUniformLocation(p.id, "uUvTransform");
    p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.fog = glGetUniformLocation(p.id, "uFog");
    p.mainTex = glGetUniformLocation(p.id, "uMainTex");
    p.shadowMatrix = glGetUniformLocation(p.id, "uShadowMatrix");
    p.shadowMap = glGetUniformLocation(p.id, "uShadowMap");
    p.shadowNormalOffset = glGetUniformLocation(p.id, "uShadowNormalOffset");
    // Sampler uniforms belong to the program, so setting them once is enough: the main texture is
    // read from unit 0 and the shadow map from unit 1. This leaves the program in use; callers
    // must put their own back.
    glUseProgram(p.id);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.shadowMap, 1);
}

std::uint8_t byteOf(float v) {
    // Clamped before rounding, so colours brighter than 1 do not wrap round: 1.5 gives 255, 0.5
    // gives 128. fmax also turns a NaN into 0.
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

} // namespace

// Null before the first successful acquire() and again while the process is ending; it does not
// create anything.
GlBackend* GlBackend::instance() {
    auto* slot = backendSlot();
    return slot ? slot->get() : nullptr;
}

// Returns the existing backend if there is one, whatever mode, size or title is asked for: those
// count only for the call that creates it. On failure returns null with the reason in `error`.
GlBackend* GlBackend::acquire(RenderMode mode, int width, int height, const std::string& title,
                              std::string& error) {
    auto* slotPtr = backendSlot();
    if (!slotPtr) {
        error = "the process is ending";
        return nullptr;
    }
    auto& slot = *slotPtr;
    if (slot)
        return slot.get();
    if (mode == RenderMode::Null) {
        error = "null mode has no GPU";
        return nullptr;
    }
    auto device = mode == RenderMode::Windowed ? createWindowDevice(width, height, title, error)
                                               : createHeadlessDevice(error);
    if (!device)
        return nullptr;
    // The device comes before init() because init() makes GL calls, which need a current context.
    std::unique_ptr<GlBackend> backend(new GlBackend());
    backend->device_ = std::move(device);
    if (!backend->init(error))
        return nullptr;
    slot = std::move(backend);
    return slot.get();
}

// Builds the objects that live as long as the backend. It binds buffers and programs directly
// instead of through `state`, so the record is reset as the last step.
bool GlBackend::init(std::string& error) {
    struct Variant {
        ShaderKind kind;
        const char* defines;
    };
    // One row for each mesh program. The defines alone decide what a program does, fog included:
    // LIT without VERTEX_LIT gets fog per pixel, LIT with VERTEX_LIT and TEXTURED gets fog per
    // vertex as a colour to add, and no defines at all gets fog folded into the vertex colour.
    const Variant variants[] = {
        {ShaderKind::Standard, "#define LIT\n#define TEXTURED\n"},
        {ShaderKind::UnlitColor, ""},
        {ShaderKind::UnlitTexture, "#define TEXTURED\n"},
        {ShaderKind::StandardUntextured, "#define LIT\n"},
        {ShaderKind::StandardShadowed, "#define LIT\n#define TEXTURED\n#define SHADOWS\n"},
        {ShaderKind::StandardUntexturedShadowed, "#define LIT\n#define SHADOWS\n"},
        {ShaderKind::DepthOnly, "#define DEPTH_ONLY\n"},
        {ShaderKind::StandardVertexLit, "#define LIT\n#define VERTEX_LIT\n#define TEXTURED\n"},
        {ShaderKind::StandardUntexturedVertexLit, "#define LIT\n#define VERTEX_LIT\n"},
        {ShaderKind::StandardVertexLitShadowed,
         "#define LIT\n#define VERTEX_LIT\n#define TEXTURED\n#define SHADOWS\n"},
        {ShaderKind::StandardUntexturedVertexLitShadowed,
         "#define LIT\n#define VERTEX_LIT\n#define SHADOWS\n"}};
    for (const auto& v : variants) {
        MeshProgram& p = meshProgram(v.kind);
        // Kept so that instancedMeshProgram() can build the instanced twin from the same defines.
        p.defines = v.defines;
        p.id = link(kMeshVertex, kMeshFragment, v.defines + std::string(kMeshFogChoice), error);
        if (!p.id)
            return false;
        locateMeshUniforms(p);
    }
    overlay.id = link(kOverlayVertex, kOverlayFragment, "", error);
    sky.id = overlay.id ? link(kSkyVertex, kSkyFragment, "", error) : 0;
    if (!overlay.id || !sky.id)
        return false;
    overlay.screen = glGetUniformLocation(overlay.id, "uScreen");
    overlay.tex = glGetUniformLocation(overlay.id, "uTex");
    glUseProgram(overlay.id);
    glUniform1i(overlay.tex, 0);
    sky.invViewProj = glGetUniformLocation(sky.id, "uInvViewProj");
    sky.top = glGetUniformLocation(sky.id, "uTop");
    sky.horizon = glGetUniformLocation(sky.id, "uHorizon");
    sky.ground = glGetUniformLocation(sky.id, "uGround");
    glUseProgram(0);

    // Stands in where there is no texture: sampling it gives 1, so the multiplication in the
    // shaders changes nothing. It gets mipmaps as well because sampler() picks a mipmapped sampler
    // for a null texture.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    samplerRepeatMip_ = makeSampler(true, true);
    samplerClampMip_ = makeSampler(false, true);
    samplerRepeat_ = makeSampler(true, false);
    samplerClamp_ = makeSampler(false, false);
    samplerRepeatOneMip_ = makeSampler(true, true);
    // Reads just the nearest mip level instead of blending two, which costs fewer texel reads; the
    // price is a visible step where the level changes.
    glSamplerParameteri(samplerRepeatOneMip_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glGenSamplers(1, &samplerShadow_);
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The lookup returns the outcome of a comparison, not a depth: 1 where the point is no farther
    // from the light than the stored depth, else 0. A point at 0.5 behind a stored 0.4 is in
    // shadow. With linear filtering the outcomes of neighbouring texels are blended, which gives
    // the soft edge.
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(samplerShadow_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    // A square from (0, 0) to (1, 1) facing -z, its triangles wound clockwise as seen from that
    // side in this left-handed space.
    unitQuad_.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    unitQuad_.normals.assign(4, Vector3{0, 0, -1});
    unitQuad_.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    unitQuad_.triangles = {0, 3, 2, 0, 2, 1};
    unitQuad_.apply();

    softDot_ = std::make_shared<Texture>(32, 32, TextureFormat::RGBA32, "ParticleDot");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the centre in units of the radius, taken at pixel centres. The
            // smoothstep curve a * a * (3 - 2a) then fades the alpha without a visible edge: about
            // 0.99 at pixel (16, 16), 0.5 at half the radius, and 0 in the corners, where the
            // distance is more than 1.
            float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
            float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            softDot_->setPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    softDot_->apply();

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // The vertex array remembers the index buffer and the vertex layout, so streamWorld() only has
    // to bind the array and fill the buffers.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    meshAttributes();
    glBindVertexArray(0);
    state.reset();
    return true;
}

GlBackend::~GlBackend() {
    // The context ends with the process; the device tears it down with everything in it, so
    // our own objects need no deletes (and must not try once the context is gone).
    unitQuad_.gpuVao = unitQuad_.gpuVbo = unitQuad_.gpuIbo = 0;
    softDot_->gpuHandle = 0;
}

// Returns a GL texture that is ready to sample, creating or uploading it if needed. A null or
// empty texture gives the white one and a render texture gets its framebuffer made first. An
// upload leaves the texture bound to unit 0, so get the handle before binding what unit 0 should
// hold for the draw.
GLuint GlBackend::texture(Texture* tex) {
    if (!tex)
        return white_;
    if (tex->isRenderTarget()) {
        ensureRenderTarget(static_cast<RenderTexture&>(*tex));
        return tex->gpuHandle;
    }
    if (tex->width() <= 0 || tex->height() <= 0)
        return white_;
    // An unchanged version means the pixels on the GPU are current, so changes on the CPU side
    // show up only after the version moves.
    if (tex->gpuHandle && tex->gpuVersion == tex->version())
        return tex->gpuHandle;
    if (!tex->gpuHandle)
        glGenTextures(1, &tex->gpuHandle);
    state.bindTexture(0, tex->gpuHandle, state.samplers[0]);
    // Rows are tightly packed. GL expects rows to start at multiples of 4 bytes by default, which
    // would skew an RGB image 5 pixels wide, whose rows take 15 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgb = tex->format() == TextureFormat::RGB24;
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, tex->width(), tex->height(), 0,
                 rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    tex->gpuVersion = tex->version();
    return tex->gpuHandle;
}

// A mipmapped filter on a texture without all its levels makes it incomplete, and it samples as
// black. Plain textures get their levels in texture(); a render texture has them only after
// makeMipmaps() has set gpuMips. oneMip has an effect only together with mipmaps and repeat.
GLuint GlBackend::sampler(const Texture* tex, bool repeat, bool oneMip) const {
    const bool mip =
        !tex || !tex->isRenderTarget() || static_cast<const RenderTexture*>(tex)->gpuMips;
    if (mip && repeat && oneMip)
        return samplerRepeatOneMip_;
    if (mip)
        return repeat ? samplerRepeatMip_ : samplerClampMip_;
    return repeat ? samplerRepeat_ : samplerClamp_;
}

namespace {

/// Meshes wider than this on x or z are uploaded in square chunks of this size (metres).
constexpr float kChunkSize = 64.0f;

// Start from min = +infinity and max = -infinity, and the first point sets both.
void growBounds(Vector3& min, Vector3& max, Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

/// Orders the triangles of a wide mesh by the chunk their centre falls in and describes each
/// chunk; a small mesh keeps its order and is one chunk.
void chunkTriangles(const Mesh& mesh, std::size_t indexCount, std::vector<std::uint32_t>& order,
                    std::vector<Mesh::GpuChunk>& chunks) {
    chunks.clear();
    Vector3 lo, hi;
    mesh.bounds(lo, hi);
    // A mesh 200 m by 100 m gives 4 by 2 cells. A flat side of zero width still counts as one.
    const int nx = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / kChunkSize)));
    const int nz = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / kChunkSize)));
    const std::size_t triangles = indexCount / 3;
    // Every index below indexCount must already be checked against the positions: the code below
    // reads them without a check. With no triangles there is still one chunk, of zero indices.
    if (nx * nz == 1 || triangles == 0) {
        order.assign(mesh.triangles.begin(), mesh.triangles.begin() + indexCount);
        chunks.push_back({0, static_cast<unsigned>(indexCount), lo, hi});
        return;
    }
    const auto& p = mesh.positions;
    std::vector<int> cellOf(triangles);
    // A counting sort. Counts go in one place late, so the running sum below turns them into
    // starts: cells with 2, 0 and 3 triangles give {0, 2, 0, 3} and then {0, 2, 2, 5}. Cell i then
    // owns the triangles from count[i] up to count[i + 1].
    std::vector<unsigned> count(static_cast<std::size_t>(nx * nz) + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vector3 c = (p[mesh.triangles[3 * t]] + p[mesh.triangles[3 * t + 1]] +
                           p[mesh.triangles[3 * t + 2]]) *
                          (1.0f / 3.0f);
        // The clamp is for centres on the far edge: in a mesh 128 m wide, x = 128 would give cell
        // 2 when only 0 and 1 exist.
        const int cx = std::clamp(static_cast<int>((c.x - lo.x) / kChunkSize), 0, nx - 1);
        const int cz = std::clamp(static_cast<int>((c.z - lo.z) / kChunkSize), 0, nz - 1);
        cellOf[t] = cz * nx + cx;
        ++count[static_cast<std::size_t>(cellOf[t]) + 1];
    }
    for (std::size_t i = 1; i < count.size(); ++i)
        count[i] += count[i - 1]; // first triangle of each cell
    // A second copy of the starts, moved on as the cells fill, because `count` is still needed for
    // the chunk ranges. Triangles of one cell keep their order from the mesh.
    std::vector<unsigned> next(count.begin(), count.end() - 1);
    order.resize(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        const unsigned slot = next[static_cast<std::size_t>(cellOf[t])]++;
        for (int k = 0; k < 3; ++k)
            order[slot * 3 + k] = mesh.triangles[3 * t + k];
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int cell = 0; cell < nx * nz; ++cell) {
        const unsigned first = count[static_cast<std::size_t>(cell)],
                       last = count[static_cast<std::size_t>(cell) + 1];
        // Cells without triangles produce no chunk, so there can be fewer chunks than cells.
        if (first == last)
            continue;
        // The bounds come from the corners actually used, not from the cell: a triangle is sorted
        // by its centre and can reach across the cell's border, and culling by the cell would cut
        // it off.
        Mesh::GpuChunk chunk{first * 3, (last - first) * 3, {inf, inf, inf}, {-inf, -inf, -inf}};
        for (unsigned i = first * 3; i < last * 3; ++i)
            growBounds(chunk.min, chunk.max, p[order[i]]);
        chunks.push_back(chunk);
    }
}

} // namespace

namespace {

/// True when the three corners of every triangle carry the same normal.
bool facetedNormals(const std::vector<MeshVertex>& v, const std::vector<std::uint32_t>& indices,
                    std::size_t count) {
    // A small tolerance on each component, so rounding in the normals does not make a flat face
    // count as smooth.
    auto same = [&v](std::uint32_t a, std::uint32_t b) {
        return std::abs(v[a].nx - v[b].nx) < 1e-5f && std::abs(v[a].ny - v[b].ny) < 1e-5f &&
               std::abs(v[a].nz - v[b].nz) < 1e-5f;
    };
    for (std::size_t t = 0; t + 2 < count; t += 3)
        if (!same(indices[t], indices[t + 1]) || !same(indices[t], indices[t + 2]))
            return false;
    // A mesh without triangles does not count as faceted.
    return count > 0;
}

} // namespace

// Brings the mesh's GPU copy up to date and tells whether there is anything to draw. When the
// version is unchanged it returns at once and binds nothing, so callers must bind the vertex array
// themselves, as bindMesh() does.
bool GlBackend::uploadMesh(Mesh& mesh) {
    if (mesh.gpuVao && mesh.gpuVersion == mesh.version())
        return mesh.gpuIndexCount > 0;
    const std::size_t n = mesh.positions.size();
    // Drops a trailing incomplete triangle: 8 indices become 6.
    std::size_t indexCount = mesh.triangles.size() / 3 * 3;
    for (std::size_t i = 0; i < indexCount; ++i)
        if (mesh.triangles[i] >= n) {
            log::error("Mesh '" + mesh.name() +
                       "' has a triangle index past its vertices; not drawn");
            // One bad index empties the whole mesh, as it would read past the vertex buffer. The
            // version is still recorded below, so the message appears once for each version of the
            // mesh and not in each frame.
            indexCount = 0;
            break;
        }
    scratchVertices_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        MeshVertex& v = scratchVertices_[i];
        const Vector3 p = mesh.positions[i];
        // Normals, uvs and colours may be missing or shorter than the positions; the vertices
        // without them get an upward normal, a default uv and white.
        const Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3{0, 1, 0};
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        v = {p.x,  p.y,  p.z,         nrm.x,       nrm.y,       nrm.z,
             uv.x, uv.y, byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
    }
    chunkTriangles(mesh, indexCount, scratchIndices_, mesh.gpuChunks);
    // With one normal across each triangle, light worked out at the corners equals light worked
    // out per pixel, so such a mesh can be drawn with the cheaper program.
    mesh.gpuFlat = facetedNormals(scratchVertices_, scratchIndices_, indexCount);
    if (!mesh.gpuVao) {
        glGenVertexArrays(1, &mesh.gpuVao);
        glGenBuffers(1, &mesh.gpuVbo);
        glGenBuffers(1, &mesh.gpuIbo);
    }
    // Bound before the buffers, because the index buffer's binding is stored in whichever vertex
    // array is bound at the time.
    state.bindVertexArray(mesh.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(MeshVertex)),
                 scratchVertices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)),
                 scratchIndices_.data(), GL_STATIC_DRAW);
    meshAttributes();
    mesh.gpuIndexCount = static_cast<unsigned>(indexCount);
    mesh.gpuVersion = mesh.version();
    return mesh.gpuIndexCount > 0;
}

bool GlBackend::bindMesh(Mesh& mesh) {
    if (!uploadMesh(mesh))
        return false;
    state.bindVertexArray(mesh.gpuVao);
    return true;
}

// Adds a copy of the mesh, already moved into the world, to a batch that several meshes share. The
// mesh must have been through uploadMesh() at its present version, since gpuIndexCount tells how
// many of its indices are valid; a mesh rejected there adds no triangles. Normals are not brought
// to unit length here, as the vertex program normalises them.
void GlBackend::appendWorldVertices(const Mesh& mesh, const glm::mat4& model,
                                    const glm::mat3& normal, std::vector<MeshVertex>& vertices,
                                    std::vector<std::uint32_t>& indices) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::size_t n = mesh.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh.positions[i];
        const Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3{0, 1, 0};
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        const glm::vec4 wp = model * glm::vec4(p.x, p.y, p.z, 1.0f);
        const glm::vec3 wn = normal * glm::vec3(nrm.x, nrm.y, nrm.z);
        vertices.push_back({wp.x, wp.y, wp.z, wn.x, wn.y, wn.z, uv.x, uv.y, byteOf(c.r),
                            byteOf(c.g), byteOf(c.b), byteOf(c.a)});
    }
    // Indices are shifted past the vertices already in the batch: with 24 there before, index 3
    // becomes 27. They are read in the mesh's own order, since a batch has no use for the chunks.
    for (unsigned i = 0; i < mesh.gpuIndexCount; ++i)
        indices.push_back(base + mesh.triangles[i]);
}

// Built the first time a kind is asked for. Null means the caller has to draw the copies one by
// one.
MeshProgram* GlBackend::instancedMeshProgram(ShaderKind kind) {
    const int k = static_cast<int>(kind);
    MeshProgram& p = instancedPrograms_[k];
    // A failure is remembered as well, so a driver that rejects the program is not made to compile
    // it again for each draw.
    if (p.id || instancedFailed_[k])
        return p.id ? &p : nullptr;
    std::string error;
    p.defines = meshProgram(kind).defines;
    p.id = link(kMeshVertex, kMeshFragment,
                std::string("#define INSTANCED\n") + p.defines + kMeshFogChoice, error);
    if (!p.id) {
        instancedFailed_[k] = true;
        log::error("The instanced mesh program could not be made (" + error +
                   "); repeated meshes are drawn one by one");
        return nullptr;
    }
    locateMeshUniforms(p);
    glUseProgram(state.program); // the cached binding stays true
    return &p;
}

// Gets one mesh and the placements of its copies ready for an instanced draw, and leaves the
// vertex array bound. Returns false when the mesh or the list is empty, and then the caller must
// not draw.
bool GlBackend::bindInstances(Mesh& mesh, const std::vector<MeshInstance>& instances) {
    if (!uploadMesh(mesh) || instances.empty())
        return false;
    constexpr GLsizei stride = sizeof(MeshInstance);
    if (!instanceVao_) {
        glGenVertexArrays(1, &instanceVao_);
        glGenBuffers(1, &instanceVbo_);
        state.bindVertexArray(instanceVao_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // A matrix attribute takes one location for each column, so the model matrix fills 4 to 7
        // and the normal matrix 8 to 10. The columns of the model lie 16 bytes apart, those of the
        // normal matrix 12.
        for (GLuint c = 0; c < 4; ++c) { // the model matrix, a column each
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(
                4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
            // A divisor of 1 moves the attribute on once for each copy instead of once for each
            // vertex.
            glVertexAttribDivisor(4 + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) { // the normal matrix
            glEnableVertexAttribArray(8 + c);
            glVertexAttribPointer(
                8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(offsetof(MeshInstance, normal) + c * sizeof(glm::vec3)));
            glVertexAttribDivisor(8 + c, 1);
        }
    }
    // One vertex array for every instanced draw: the mesh's own buffers are bound into it
    // each time, the instances' buffer stays.
    state.bindVertexArray(instanceVao_);
    // The mesh's buffer has to be bound while meshAttributes() runs, as the pointers take the
    // buffer bound at that time. The instances' buffer is bound afterwards, for the upload only.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVbo);
    meshAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIbo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t size = instances.size() * sizeof(MeshInstance);
    if (size > instanceVboSize_) {
        // Grows to twice what is needed, so a slowly rising count does not reallocate in each
        // frame. The buffer keeps its name, so the pointers set up above stay valid.
        instanceVboSize_ = size * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceVboSize_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), instances.data());
    return true;
}

// Looks for a batch by key alone, so the key has to change whenever the content would. A hit is
// stamped with the frame, which protects it from being replaced by keepBatch(). The pointer is
// into the slots themselves and its content changes when that slot is reused.
const GlBackend::KeptBatch* GlBackend::findKeptBatch(std::uint64_t key, std::uint64_t frame) {
    for (KeptBatch& k : kept_)
        if (k.vao && k.key == key) {
            k.lastUsed = frame;
            return &k;
        }
    return nullptr;
}

// Stores a batch for later frames. It does not look for the key first, so call findKeptBatch()
// before it, or one key can end up in two slots.
const GlBackend::KeptBatch* GlBackend::keepBatch(std::uint64_t key, std::uint64_t frame,
                                                 const std::vector<MeshVertex>& vertices,
                                                 const std::vector<std::uint32_t>& indices) {
    // Takes a free slot if there is one, otherwise the one left unused the longest: for slots last
    // used in frames 7, 3 and 5, the one from frame 3.
    KeptBatch* slot = &kept_[0];
    for (KeptBatch& k : kept_)
        if (!k.vao || k.lastUsed < slot->lastUsed)
            slot = &k;
    if (!slot->vao) {
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        state.bindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        meshAttributes();
    } else {
        // The vertex array brings its index buffer with it, but the GL_ARRAY_BUFFER binding is not
        // part of it and has to be made again before the upload.
        state.bindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    slot->key = key;
    slot->lastUsed = frame;
    slot->count = static_cast<GLsizei>(indices.size());
    return slot;
}

// Uploads a batch meant for one use and leaves its vertex array bound for the draw. Each call
// writes from the start of the buffers, so draw one batch before streaming the next. Like the
// instances' buffer, both grow to twice the need.
void GlBackend::streamWorld(const std::vector<MeshVertex>& vertices,
                            const std::vector<std::uint32_t>& indices) {
    state.bindVertexArray(streamVao_);
    const std::size_t vb = vertices.size() * sizeof(MeshVertex),
                      ib = indices.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    if (vb > streamVboSize_) {
        streamVboSize_ = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVboSize_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices.data());
    if (ib > streamIboSize_) {
        streamIboSize_ = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIboSize_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
}

namespace {

/// A depth-only framebuffer `size` texels square over a depth texture; false when incomplete.
bool makeDepthTarget(GlState& state, int size, GLuint& fbo, GLuint& depth) {
    glGenTextures(1, &depth);
    state.bindTexture(0, depth, state.samplers[0]);
    // 16 bits: 7.5 mm steps over the sun's 490 m of depth, finer than the lookups' offset
    // from the surface, and half the memory to write, copy and read of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &fbo);
    state.bindFramebuffer(fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading of colour are switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

// Makes sure both shadow framebuffers exist at this size: the one that is sampled, and the one for
// still objects that copyStillShadows() copies from. A change of size rebuilds both, since that
// copy needs them equal. Building leaves another framebuffer bound, so bind the intended one
// afterwards.
bool GlBackend::ensureShadowTarget(int size) {
    if (shadowFbo_ && stillFbo_ && shadowSize_ == size)
        return true;
    if (shadowFbo_ || shadowDepth_)
        gpu::releaseFramebuffer(shadowFbo_, shadowDepth_, 0);
    if (stillFbo_ || stillDepth_)
        gpu::releaseFramebuffer(stillFbo_, stillDepth_, 0);
    shadowFbo_ = shadowDepth_ = stillFbo_ = stillDepth_ = 0;
    shadowSize_ = 0;
    const bool ok = makeDepthTarget(state, size, shadowFbo_, shadowDepth_) &&
                    makeDepthTarget(state, size, stillFbo_, stillDepth_);
    if (!ok) {
        log::error("The shadow map framebuffer is incomplete; no shadows are drawn");
        gpu::releaseFramebuffer(shadowFbo_, shadowDepth_, 0);
        gpu::releaseFramebuffer(stillFbo_, stillDepth_, 0);
        shadowFbo_ = shadowDepth_ = stillFbo_ = stillDepth_ = 0;
        return false;
    }
    shadowSize_ = size;
    // A change in this count tells that the maps are new and the depths drawn before are gone.
    ++shadowTargetsMade_;
    return true;
}

// Replaces the contents of the shadow map with the still objects' depths and leaves it bound, so
// more can be drawn on top. A blit obeys the scissor test, which therefore has to be off for the
// copy to cover the whole map.
void GlBackend::copyStillShadows() {
    // Same size and format on both sides: a plain copy of the depths, nothing filtered.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // The binds above went past `state`, so its record is set by hand; otherwise a later bind
    // could be skipped as already done.
    state.framebuffer = shadowFbo_;
}

// Makes a framebuffer with a colour texture and a 24-bit depth renderbuffer, and leaves it bound.
// The three names belong to the caller, also when it returns false.
bool GlBackend::createTarget(int width, int height, GLuint& fbo, GLuint& color, GLuint& depth) {
    glGenTextures(1, &color);
    state.bindTexture(0, color, state.samplers[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo);
    state.bindFramebuffer(fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // glClear obeys the scissor test, so a rectangle left over from earlier drawing would
        // leave part of the new target with undefined contents.
        state.setScissor(false);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return ok;
}

void GlBackend::ensureRenderTarget(RenderTexture& rt) {
    // An existing framebuffer is kept as it is, so this is cheap to call before each use.
    if (rt.gpuFramebuffer || rt.width() <= 0 || rt.height() <= 0)
        return;
    GLuint fbo = 0, color = 0, depth = 0;
    // texture() can lead here in the middle of a pass, so the framebuffer being drawn to is
    // remembered and put back.
    const GLuint previous = state.framebuffer;
    if (!createTarget(rt.width(), rt.height(), fbo, color, depth))
        log::error("Render texture '" + rt.name() + "' framebuffer is incomplete");
    state.bindFramebuffer(previous);
    // Stored even when the framebuffer is incomplete, so the error is logged once and not on each
    // use.
    rt.gpuFramebuffer = fbo;
    rt.gpuHandle = color;
    rt.gpuDepth = depth;
    rt.gpuVersion = rt.version();
    if (fbo && rt.mipmaps)
        makeMipmaps(rt); // a complete texture from the start, before its first render
}

// Fills the smaller levels from the full-size one. They do not follow later drawing, so call it
// again after each render into the texture. Setting gpuMips is what makes sampler() choose a
// mipmapped filter.
void GlBackend::makeMipmaps(RenderTexture& rt) {
    state.bindTexture(0, rt.gpuHandle, state.samplers[0]);
    glGenerateMipmap(GL_TEXTURE_2D);
    rt.gpuMips = true;
}

// Copies a framebuffer into a CPU texture, resizing it to fit but keeping its format. Rows come
// bottom first, as GL stores them, and the framebuffer bound before is restored.
void GlBackend::readPixels(GLuint fbo, int width, int height, Texture& out) {
    if (out.width() != width || out.height() != height)
        out.resize(width, height, out.format());
    const GLuint previous = state.framebuffer;
    state.bindFramebuffer(fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (out.format() == TextureFormat::RGBA32) {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
    } else {
        // GL ES guarantees reading RGBA bytes from such a target but not RGB, so an RGB texture is
        // read through a scratch buffer and the alpha dropped: 100 by 50 pixels read 20000 bytes
        // and keep 15000.
        scratchPixels_.resize(static_cast<std::size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratchPixels_.data());
        std::uint8_t* dst = out.pixels().data();
        const std::uint8_t* src = scratchPixels_.data();
        const std::size_t count = static_cast<std::size_t>(width) * height;
        for (std::size_t i = 0; i < count; ++i, dst += 3, src += 4)
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
    }
    state.bindFramebuffer(previous);
    out.apply();
}

// --- freeing GPU objects ---------------------------------------------------------------------

namespace gpu {

// Safe to call with 0 or after the backend has gone; the context takes its textures with it.
void releaseTexture(unsigned texture) {
    GlBackend* b = GlBackend::instance();
    if (!b || !texture)
        return;
    // GL can hand out a deleted name again. If `state` still listed the old one, binding a new
    // texture of the same name would be skipped as already bound, so it is taken off both units
    // first.
    for (int unit = 0; unit < 2; ++unit)
        if (b->state.textures[unit] == texture)
            b->state.bindTexture(unit, 0, b->state.samplers[unit]);
    glDeleteTextures(1, &texture);
}

// The vertex array is unbound first for the same reason as in releaseTexture(): its name can come
// back for another mesh. Any of the three may be 0.
void releaseMesh(unsigned vao, unsigned vbo, unsigned ibo) {
    GlBackend* b = GlBackend::instance();
    if (!b)
        return;
    if (b->state.vao == vao)
        b->state.bindVertexArray(0);
    if (vao)
        glDeleteVertexArrays(1, &vao);
    if (vbo)
        glDeleteBuffers(1, &vbo);
    if (ibo)
        glDeleteBuffers(1, &ibo);
}

// Takes a depth renderbuffer as its last argument; a depth texture goes in as colorTexture. The
// framebuffer goes first, so the attachments are no longer in use by it when they are deleted.
void releaseFramebuffer(unsigned fbo, unsigned colorTexture, unsigned depthBuffer) {
    GlBackend* b = GlBackend::instance();
    if (!b)
        return;
    if (b->state.framebuffer == fbo)
        b->state.bindFramebuffer(0);
    if (fbo)
        glDeleteFramebuffers(1, &fbo);
    releaseTexture(colorTexture);
    if (depthBuffer)
        glDeleteRenderbuffers(1, &depthBuffer);
}

} // namespace gpu

// Lets other code build a program of its own with the same version line in front, so its sources
// must not carry one. The caller owns the program; 0 means failure, with the reason in `error`.
GLuint GlBackend::linkProgram(const char* vertex, const char* fragment, std::string& error) {
    return link(vertex, fragment, "", error);
}

} // namespace engine
