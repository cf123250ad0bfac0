// A steady frame allocates nothing: after the first frames have sized every buffer, drawing
// the same scene again makes no heap allocation (counted by replacing operator new here).
#include "RenderTestScene.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};

// Out of line, so g++ (with the sanitizers) does not take the replaced operator delete's
// free() for a mismatched pair with operator new.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}
} // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
// The nothrow forms too, so every allocation of this program pairs malloc with free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace render_test {
namespace {

struct Widgets : OverlayDrawer {
    TexturePtr icon = std::make_shared<Texture>(4, 4);
    void drawOverlay(ScreenDraw& d) override {
        for (int i = 0; i < 20; ++i)
            d.drawQuad({.rect = {float(i * 5), 5, 4, 4},
                        .texture = i % 2 ? icon : nullptr,
                        .rotationDeg = float(i),
                        .clip = i % 3 ? Rect{} : Rect{0, 0, 50, 50}});
    }
};

void buildBusyScene(Runtime& rt) {
    buildLitScene(rt);
    auto& screenCam = rt.createObject("Main");
    screenCam.setTag("MainCamera");
    screenCam.addComponent<Camera>().clearFlags = CameraClearFlags::Sky;
    auto& sprite = rt.createObject("Sprite").addComponent<SpriteRenderer>();
    sprite.sprite = Sprite::fromTexture(std::make_shared<Texture>(8, 8));
    sprite.transform().setPosition({0, 0, 2});
    auto& ps = rt.createObject("Snow").addComponent<ParticleSystem>();
    ps.transform().setPosition({0, 0, 4});
}

TEST_F(GpuTest, SteadyFrameAllocatesNothing) {
    buildBusyScene(rt);
    Widgets widgets;
    renderer->addOverlay(widgets);
    for (int i = 0; i < 3; ++i) {
        rt.step(1.0f / 60);
        renderer->renderFrame();
    }
    rt.step(1.0f / 60); // particle counts settle within the reserved store
    const long before = g_allocations.load();
    renderer->renderFrame();
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GE(renderer->stats().drawCalls, 5);
}

TEST(NullIdleFrame, SteadyFrameAllocatesNothing) {
    Runtime rt;
    Renderer& renderer = Renderer::create(rt, {RenderMode::Null, 64, 64});
    buildBusyScene(rt);
    Widgets widgets;
    renderer.addOverlay(widgets);
    renderer.renderFrame();
    const long before = g_allocations.load();
    renderer.renderFrame();
    EXPECT_EQ(g_allocations.load() - before, 0);
}

} // namespace
} // namespace render_test
