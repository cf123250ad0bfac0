// The UI service (the event system): once per frame it lays out every root canvas, finds
// what each touch and the pointer are over (raycast targets, topmost first), and sends
// presses, drags, releases and clicks to the controls under them. It answers "is the
// pointer over the interface" and "which control was pressed last", and builds the
// frame's draw list: root canvases by sorting order, each in hierarchy order (later
// siblings on top). It draws through the renderer's overlays when a renderer exists;
// without one the draw list is plain data for tests and tools.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/UiGeometry.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Runtime;
class SceneObject;
class Component;
class Canvas;
class Graphic;
class Selectable;
class InputField;
class Input;

class UiService : public Service, public OverlayDrawer {
public:
    explicit UiService(Runtime& runtime);
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    /// After Input, before everything else.
    int order() const override { return -50; }
    void beginFrame() override;

    // --- drawing -------------------------------------------------------------------------
    int overlayOrder() const override { return 0; }
    void drawOverlay(ScreenDraw& draw) override;
    /// The quads of every root canvas as laid out now, back to front.
    void buildDrawList(std::vector<ScreenQuad>& out);
    std::vector<ScreenQuad> drawList();

    // --- queries -------------------------------------------------------------------------
    /// The pointer (the mouse, or the first finger on a phone) is over a raycast target.
    bool isPointerOverUi() const { return pointerOver_; }
    /// Touch `touchId` is over a raycast target this frame (false when there is no such touch).
    bool isPointerOverUi(int touchId) const;
    /// The control pressed (or clicked by the script) most recently; nullptr after a press
    /// on empty space, or when that control is gone.
    SceneObject* currentPressed() const;
    void setCurrentPressed(SceneObject* object);
    /// The topmost raycast target at a screen point, as laid out now; nullptr when none.
    Graphic* raycast(Vector2 screenPoint);

    // --- keys and gamepad ------------------------------------------------------------------
    // Every menu can be played without a pointer: Tab (Shift+Tab back) or the gamepad's
    // d-pad moves the focus through the shown controls a tap could reach, in screen order;
    // Enter or the gamepad's A presses the focused one; Escape or the gamepad's B or back
    // button presses the topmost shown back control. The focused control is outlined.
    /// The control the keys press now; nullptr when none has the focus.
    Selectable* focused() const;

private:
    struct HitTarget {
        Ref<Graphic> graphic;
        UiGeometry geometry;
    };
    struct Press {
        int pointerId;
        Ref<Selectable> target;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool seen;
    };
    struct Over {
        int pointerId;
        bool over;
    };

    /// What a component is to the interface walk, by its class: worked out with casts the
    /// first time a class is met, then looked up.
    enum class Role : std::uint8_t { Other, Graphic, Layout, Group, Canvas, Control };
    Role roleOf(const Component& c);

    void orderCanvases();
    void collect(std::vector<ScreenQuad>* quads, std::vector<HitTarget>* hits);
    void visit(SceneObject& object, const UiGeometry& parent, float alpha, bool blocks,
               std::vector<ScreenQuad>* quads, std::vector<HitTarget>* hits);
    Graphic* hitAt(Vector2 p) const;
    Selectable* handlerFor(Graphic* g) const;
    void pointerEvent(int id, int phase, Vector2 position);
    void gatherFocusable();
    void navigate(Input& in);
    void drawFocus(const UiGeometry& g, std::vector<ScreenQuad>& quads) const;
    void registerOverlay();

    Runtime& runtime_;
    bool registered_ = false;
    std::unordered_map<const std::type_info*, Role> roles_;
    std::vector<HitTarget> hits_;
    std::vector<ScreenQuad> quads_;
    std::vector<Canvas*> canvases_; // enabled canvases in hierarchy order
    std::vector<std::pair<std::vector<int>, Canvas*>> placed_; // their places, while ordering
    std::vector<Canvas*> roots_; // this frame's root canvases, drawing order
    std::uint64_t canvasKindVersion_ = 0;
    std::uint64_t canvasHierarchyVersion_ = 0;
    bool canvasesValid_ = false;
    std::vector<Press> presses_;
    std::vector<Over> touchOver_;
    bool pointerOver_ = false;
    Ref<SceneObject> currentPressed_;
    std::vector<Selectable*> focusable_; // this frame's reachable controls, screen order
    Ref<Selectable> focused_;
};

} // namespace engine
