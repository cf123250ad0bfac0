#include "engine/ui/UiService.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine {

namespace {
enum Phase { kBegan, kMoved, kEnded, kCanceled };

/// A held control is drawn a little smaller about its centre, with all it holds, as if
/// pushed into the screen: a press shows on dark and light buttons alike. Hit tests keep
/// the full size, so a finger that slides a little stays on it.
UiGeometry pressedIn(const UiGeometry& g) {
    constexpr float kPressedScale = 0.93f;
    const Vector2 centre{g.local.x + g.local.width * 0.5f, g.local.y + g.local.height * 0.5f};
    const Vector2 screenCentre = g.toScreen(centre);
    UiGeometry p = g;
    p.axisX = g.axisX * kPressedScale;
    p.axisY = g.axisY * kPressedScale;
    p.origin = screenCentre - p.axisX * centre.x - p.axisY * centre.y;
    return p;
}
} // namespace

UiService::UiService(Runtime& runtime) : runtime_(runtime) {
    // Made now, not from inside a frame's service calls, so the frame's list stays put.
    runtime_.service<Input>();
    registerOverlay();
}

// The renderer is left alone here: services go away only with the runtime, after its last
// frame, and the renderer never calls an overlay outside a frame.
UiService::~UiService() = default;

void UiService::registerOverlay() {
    if (registered_)
        return;
    if (Renderer* r = runtime_.findService<Renderer>()) {
        r->addOverlay(*this);
        registered_ = true;
    }
}

// --- layout and drawing ----------------------------------------------------------------

UiService::Role UiService::roleOf(const Component& c) {
    // Keyed by the class's type record: a class seen under two records (it cannot happen in
    // one program, but it would be harmless) is only worked out twice.
    const std::type_info* type = &typeid(c);
    if (auto it = roles_.find(type); it != roles_.end())
        return it->second;
    Component* p = const_cast<Component*>(&c);
    const Role role = dynamic_cast<Graphic*>(p)         ? Role::Graphic
                      : dynamic_cast<RectTransform*>(p) ? Role::Layout
                      : dynamic_cast<CanvasGroup*>(p)   ? Role::Group
                      : dynamic_cast<Canvas*>(p)        ? Role::Canvas
                      : dynamic_cast<Selectable*>(p)    ? Role::Control
                                                        : Role::Other;
    roles_.emplace(type, role);
    return role;
}

void UiService::visit(SceneObject& object, const UiGeometry& parent, float alpha, bool blocks,
                      std::vector<ScreenQuad>* quads, std::vector<HitTarget>* hits) {
    if (!object.activeSelf())
        return;
    // One pass sorts the components into the few kinds that matter here (by class, looked
    // up: a cast that fails walks the class's bases, and the whole interface is visited each
    // frame). The graphics wait, in order, until the geometry is known. A control's look
    // (its tint and the pressed-in shape) matters to drawing only.
    constexpr int kKeptGraphics = 8;
    Graphic* graphics[kKeptGraphics];
    int graphicCount = 0;
    bool moreGraphics = false;
    UiGeometry g = parent;
    Selectable* control = nullptr;
    Canvas* canvas = nullptr;
    for (const auto& c : object.components()) {
        if (c->destroyed())
            continue;
        Component* p = c.get();
        switch (roleOf(*p)) {
        case Role::Graphic:
            if (graphicCount < kKeptGraphics)
                graphics[graphicCount++] = static_cast<Graphic*>(p);
            else
                moreGraphics = true;
            break;
        case Role::Layout:
            g = static_cast<RectTransform*>(p)->layout(parent);
            break;
        case Role::Group:
            if (auto* group = static_cast<CanvasGroup*>(p); group->enabled()) {
                alpha *= group->alpha;
                blocks = blocks && group->blocksRaycasts;
            }
            break;
        case Role::Canvas:
            if (!canvas)
                canvas = static_cast<Canvas*>(p);
            break;
        case Role::Control:
            if (auto* s = static_cast<Selectable*>(p); quads && !control && s->enabled())
                control = s;
            break;
        case Role::Other:
            break;
        }
    }
    if (canvas && canvas->isRootCanvas())
        g = canvas->rootGeometry();

    if (control && control->held() && !hits)
        g = pressedIn(g);
    Color tint = control ? control->tint() : Color::white();
    tint.a *= alpha;
    const bool focusedHere = quads && control && control == focused_.get();
    auto place = [&](Graphic* graphic) {
        if (!graphic->enabled() || graphic->destroyed())
            return;
        if (quads && tint.a > 0)
            graphic->populate(g, tint, *quads);
        if (hits && blocks && graphic->raycastTarget)
            hits->push_back({Ref<Graphic>(graphic), g});
    };
    if (!moreGraphics) {
        for (int i = 0; i < graphicCount; ++i)
            place(graphics[i]);
    } else {
        for (const auto& c : object.components())
            if (roleOf(*c) == Role::Graphic)
                place(static_cast<Graphic*>(c.get()));
    }
    for (const auto& child : object.children())
        if (!child->destroyed())
            visit(*child, g, alpha, blocks, quads, hits);
    if (focusedHere && tint.a > 0)
        drawFocus(g, *quads);
}

namespace {
/// Where an object sits in the hierarchy: its scene (the active one first), then the sibling
/// index of each ancestor from the root down. These compare in hierarchy order.
void hierarchyPlace(Runtime& rt, SceneObject& object, std::vector<int>& place) {
    place.clear();
    for (const SceneObject* o = &object; o; o = o->parent())
        place.push_back(o->transform().siblingIndex());
    place.push_back(object.root().scene() == &rt.activeScene() ? 0 : 1);
    std::reverse(place.begin(), place.end());
}
} // namespace

void UiService::orderCanvases() {
    // The enabled canvases come from the runtime's kind list; their hierarchy order is worked
    // out again only when a canvas came or went or an object moved in the hierarchy.
    const auto kinds = runtime_.kindVersion<Canvas>();
    const auto hierarchy = runtime_.hierarchyVersion();
    if (canvasesValid_ && kinds == canvasKindVersion_ && hierarchy == canvasHierarchyVersion_)
        return;
    // Into buffers kept from the last time, sorted by insertion (stable, no allocation): an
    // object moved during play (a pooled piece) costs no allocation.
    std::size_t n = 0;
    for (Canvas* c : runtime_.enabledOfKind<Canvas>()) {
        if (placed_.size() <= n)
            placed_.emplace_back();
        hierarchyPlace(runtime_, c->sceneObject(), placed_[n].first);
        placed_[n].second = c;
        ++n;
    }
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && placed_[j].first < placed_[j - 1].first; --j)
            std::swap(placed_[j - 1], placed_[j]);
    canvases_.clear();
    for (std::size_t i = 0; i < n; ++i)
        canvases_.push_back(placed_[i].second);
    canvasKindVersion_ = kinds;
    canvasHierarchyVersion_ = hierarchy;
    canvasesValid_ = true;
}

void UiService::collect(std::vector<ScreenQuad>* quads, std::vector<HitTarget>* hits) {
    orderCanvases();
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isRootCanvas())
            roots_.push_back(c);
    // By sorting order, equal orders in hierarchy order (insertion sort: stable, no allocation).
    for (std::size_t i = 1; i < roots_.size(); ++i)
        for (std::size_t j = i; j > 0 && roots_[j - 1]->sortingOrder > roots_[j]->sortingOrder; --j)
            std::swap(roots_[j - 1], roots_[j]);
    for (Canvas* c : roots_)
        visit(c->sceneObject(), c->rootGeometry(), 1.0f, true, quads, hits);
}

void UiService::buildDrawList(std::vector<ScreenQuad>& out) {
    collect(&out, nullptr);
}

std::vector<ScreenQuad> UiService::drawList() {
    std::vector<ScreenQuad> out;
    buildDrawList(out);
    return out;
}

void UiService::drawOverlay(ScreenDraw& draw) {
    quads_.clear();
    collect(&quads_, nullptr);
    for (const auto& q : quads_)
        draw.drawQuad(q);
}

// --- hits ------------------------------------------------------------------------------

Graphic* UiService::hitAt(Vector2 p) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (Graphic* g = it->graphic.get(); g && it->geometry.contains(p))
            return g;
    return nullptr;
}

Graphic* UiService::raycast(Vector2 screenPoint) {
    hits_.clear();
    collect(nullptr, &hits_);
    return hitAt(screenPoint);
}

Selectable* UiService::handlerFor(Graphic* g) const {
    if (!g)
        return nullptr;
    for (SceneObject* o = &g->sceneObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->destroyed())
                return s;
    return nullptr;
}

bool UiService::isPointerOverUi(int touchId) const {
    for (const auto& o : touchOver_)
        if (o.pointerId == touchId)
            return o.over;
    return false;
}

SceneObject* UiService::currentPressed() const {
    return currentPressed_.get();
}

void UiService::setCurrentPressed(SceneObject* object) {
    SceneObject* previous = currentPressed_.get();
    if (previous && previous != object)
        for (const auto& c : previous->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()))
                s->onDeselect();
    currentPressed_.reset(object);
}

// --- pointer events --------------------------------------------------------------------

void UiService::pointerEvent(int id, int phase, Vector2 pos) {
    auto find = [&]() {
        return std::find_if(presses_.begin(), presses_.end(),
                            [&](const Press& p) { return p.pointerId == id; });
    };
    if (phase == kBegan) {
        if (find() != presses_.end())
            return;
        Selectable* target = handlerFor(hitAt(pos));
        if (target && target->isInteractable()) {
            setCurrentPressed(&target->sceneObject());
            presses_.push_back({id, Ref<Selectable>(target), pos, pos, true});
            PointerEvent e{id, pos, pos, {0, 0}};
            target->pointerDown(e);
        } else {
            setCurrentPressed(nullptr);
        }
        return;
    }
    auto it = find();
    if (it == presses_.end())
        return;
    it->seen = true;
    Selectable* target = it->target.get();
    PointerEvent e{id, pos, it->pressPosition, pos - it->lastPosition};
    it->lastPosition = pos;
    if (phase == kMoved) {
        if (target && (e.delta.x != 0 || e.delta.y != 0) && target->isInteractable())
            target->onDrag(e);
        return;
    }
    presses_.erase(it);
    if (!target)
        return;
    target->pointerUp(e);
    if (phase == kEnded && target->isInteractable() && handlerFor(hitAt(pos)) == target)
        target->onPointerClick(e);
}

void UiService::beginFrame() {
    registerOverlay();
    hits_.clear();
    collect(nullptr, &hits_);

    Input& in = runtime_.service<Input>();
    touchOver_.clear();
    for (auto& p : presses_)
        p.seen = false;
    for (const Touch& t : in.touches()) {
        touchOver_.push_back({t.fingerId, hitAt(t.position) != nullptr});
        int phase = t.phase == TouchPhase::Began      ? kBegan
                    : t.phase == TouchPhase::Ended    ? kEnded
                    : t.phase == TouchPhase::Canceled ? kCanceled
                                                      : kMoved;
        pointerEvent(t.fingerId, phase, t.position);
    }
    if (!in.mouseActsAsTouch()) {
        // The mouse as a pointer of its own, id -1.
        Vector2 m = in.mousePosition();
        if (in.getMouseButtonDown(0))
            pointerEvent(-1, kBegan, m);
        else if (in.getMouseButtonUp(0))
            pointerEvent(-1, kEnded, m);
        else if (in.getMouseButton(0))
            pointerEvent(-1, kMoved, m);
    }
    pointerOver_ = hitAt(in.mousePosition()) != nullptr;
    navigate(in);

    // Presses whose finger is gone, or whose control was hidden or disabled, end without
    // a click.
    for (std::size_t i = 0; i < presses_.size();) {
        Press& p = presses_[i];
        Selectable* target = p.target.get();
        bool alive = target && target->isInteractable();
        bool stillDown = p.seen || p.pointerId == -1;
        if (alive && stillDown) {
            ++i;
            continue;
        }
        PointerEvent e{p.pointerId, p.lastPosition, p.pressPosition, {0, 0}};
        presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
        if (target)
            target->pointerUp(e);
    }
}

} // namespace engine
