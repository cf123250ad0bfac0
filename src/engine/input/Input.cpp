/*
 * Turns fed touches, keys, pointer moves and text into a state that holds still for one frame. The
 * feed methods append to pending_; beginFrame() clears the last frame's edges and applies the
 * queue in order, holding back a second press or release of the same finger, key or button until
 * the next frame so that readers see both. The getters then read that state, with keys filtered by
 * the stack of keyboard claims. Axes and virtual buttons combine it with values set directly,
 * which skip the queue.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace engine {

namespace {

// Key names are stored and looked up in lower case, so "Space" and "space" are the same key. The
// cast matters because tolower is undefined for negative char values.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Guards the indexes into the held, down and up flags of the pointer.
bool validButton(int b) {
    return b >= 0 && b < 3;
}

// The keys that move and press the focus and go back, on a keyboard and a gamepad.
bool isMenuKey(std::string_view key) {
    // Entries must be lower case, since keyReaches() compares them with a lowered name.
    static constexpr std::string_view kMenuKeys[] = {
        "tab",   "left shift", "right shift", "return", "keypad enter", "escape",   "ac back",
        "pad a", "pad b",      "pad back",    "pad up", "pad down",     "pad left", "pad right"};
    return std::find(std::begin(kMenuKeys), std::end(kMenuKeys), key) != std::end(kMenuKeys);
}

// Two taps closer than this in time and space count as a double tap.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 50.0f;
// "Mouse X"/"Mouse Y": axis units per pixel of pointer movement.
constexpr float kMouseAxisPerPixel = 0.1f;

} // namespace

// Bindings add up: "Gas" answers to "w" and to "up", and a further bindKey() call extends the list
// unless clearKeyBindings() empties it first.
Input::Input(Runtime& runtime) : runtime_(runtime) {
    bindKey("Gas", "w");
    bindKey("Gas", "up");
    bindKey("Brake", "s");
    bindKey("Brake", "down");
    bindKey("SteerLeft", "a");
    bindKey("SteerLeft", "left");
    bindKey("SteerRight", "d");
    bindKey("SteerRight", "right");
    bindKey("Handbrake", "space");
    bindKey("Gear", "r"); // forward / reverse
}

long Input::frame() const {
    return runtime_.time().frameCount();
}

// --- feeding ---------------------------------------------------------------------------

void Input::queueTouch(int fingerId, TouchPhase phase, Vector2 position, bool fromPointer) {
    // The touch itself goes into the queue first; the pointer copy for finger 0 follows it. With
    // fromPointer set there is no copy.
    pending_.push_back({EventKind::Touch, fingerId, phase, position, false, {}});
    if (fromPointer || fingerId != 0)
        return;
    // Touch 0 is also the primary pointer, as on a phone.
    if (phase == TouchPhase::Began && !feedTouchZeroHeld_) {
        // Tracks what has been fed, not what has been applied, because several events may be
        // queued before the next beginFrame(). A second Began while this is set becomes a plain
        // pointer move.
        feedTouchZeroHeld_ = true;
        // The true marks the event as coming from a touch, which keeps queuePointer() from turning
        // it back into a touch.
        queuePointer({EventKind::PointerButton, 0, phase, position, true, {}}, true);
    } else if ((phase == TouchPhase::Ended || phase == TouchPhase::Canceled) &&
               feedTouchZeroHeld_) {
        feedTouchZeroHeld_ = false;
        queuePointer({EventKind::PointerButton, 0, phase, position, false, {}}, true);
    } else {
        queuePointer({EventKind::PointerMove, 0, phase, position, false, {}}, true);
    }
}

// With mouseActsAsTouch_ on, button 0 also plays finger 0: press, drag and release become Began,
// Moved and Ended. Moves without the button held, and the other buttons, produce no touch.
void Input::queuePointer(Event e, bool fromTouch) {
    pending_.push_back(e);
    if (fromTouch || !mouseActsAsTouch_)
        return;
    if (e.kind == EventKind::PointerButton && e.id == 0) {
        if (e.down && !feedMouseHeld_)
            pending_.push_back({EventKind::Touch, 0, TouchPhase::Began, e.position, false, {}});
        else if (!e.down && feedMouseHeld_)
            pending_.push_back({EventKind::Touch, 0, TouchPhase::Ended, e.position, false, {}});
        feedMouseHeld_ = e.down;
    } else if (e.kind == EventKind::PointerMove && feedMouseHeld_) {
        pending_.push_back({EventKind::Touch, 0, TouchPhase::Moved, e.position, false, {}});
    }
}

void Input::feedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    queueTouch(fingerId, phase, position, false);
}

void Input::feedKey(std::string_view name, bool down) {
    pending_.push_back({EventKind::Key, 0, TouchPhase::Moved, {}, down, lower(name)});
}

void Input::feedPointer(Vector2 position) {
    queuePointer({EventKind::PointerMove, 0, TouchPhase::Moved, position, false, {}}, false);
}

void Input::feedPointer(Vector2 position, int button, bool down) {
    if (!validButton(button))
        return;
    queuePointer({EventKind::PointerButton, button, TouchPhase::Moved, position, down, {}}, false);
}

void Input::feedText(std::string_view utf8) {
    pending_.push_back({EventKind::Text, 0, TouchPhase::Moved, {}, false, std::string(utf8)});
}

// Queues releases for what is held now, so keys, touches and pointer buttons let go in the coming
// beginFrame() with their normal up edges. Virtual buttons are changed at once.
void Input::releaseAll() {
    // feedKey() appends to pending_ and leaves keysHeld_ alone, so the loop may run over the set
    // itself.
    for (const auto& k : keysHeld_)
        feedKey(k, false);
    // Passing true leaves out the pointer copy of finger 0; the loop below releases the pointer
    // buttons.
    for (const auto& r : touchRecords_)
        if (r.touch.phase != TouchPhase::Ended && r.touch.phase != TouchPhase::Canceled)
            queueTouch(r.touch.fingerId, TouchPhase::Canceled, r.touch.position, true);
    // Pushed straight into the queue, as queuePointer() could add an Ended for finger 0, which was
    // already cancelled above.
    for (int b = 0; b < 3; ++b)
        if (pointer_.held[b])
            pending_.push_back(
                {EventKind::PointerButton, b, TouchPhase::Moved, pointer_.position, false, {}});
    // With the feed flags cleared, the next press starts a new touch or click instead of
    // continuing the old one.
    feedMouseHeld_ = false;
    feedTouchZeroHeld_ = false;
    for (auto& [name, b] : buttons_)
        if (b.held)
            setButtonHeld(name, false);
}

// --- the frame -------------------------------------------------------------------------

void Input::advance() {
    // An ended touch stays readable for the frame in which it ended and is dropped at the start of
    // the next.
    std::erase_if(touchRecords_, [](const TouchRecord& r) {
        return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    });
    // Touches still down count as stationary until an event of this frame says otherwise.
    for (auto& r : touchRecords_) {
        r.touch.phase = TouchPhase::Stationary;
        r.touch.deltaPosition = {};
    }
    keysDown_.clear();
    keysUp_.clear();
    for (int b = 0; b < 3; ++b)
        pointer_.down[b] = pointer_.up[b] = false;
    pointer_.delta = {};
    text_.clear();
}

// Returns false when the event has to wait for the next frame, and true when it is used up,
// including when it changes nothing. `edged` collects the subjects that already went down or up in
// this frame.
bool Input::apply(const Event& e, std::set<std::string>& edged) {
    const double now = runtime_.time().unscaledTime();
    switch (e.kind) {
    case EventKind::Touch: {
        const std::string subject = "t" + std::to_string(e.id);
        auto it = std::find_if(touchRecords_.begin(), touchRecords_.end(),
                               [&](const TouchRecord& r) { return r.touch.fingerId == e.id; });
        const bool began = e.phase == TouchPhase::Began;
        const bool ended = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        // A tap that begins and ends between two frames shows Began in one frame and its end in
        // the next. Moves are not held back by this test.
        if ((began || ended) && edged.count(subject))
            return false;
        if (began) {
            if (it != touchRecords_.end())
                return true; // already down: a repeated begin changes nothing
            TouchRecord r;
            r.touch.fingerId = e.id;
            r.touch.position = e.position;
            r.touch.phase = TouchPhase::Began;
            // The tap chain runs from the end of the last touch to the start of this one. After a
            // single tap ending at 2.0 s, a touch within 50 pixels at 2.3 s gets tapCount 2, while
            // one at 2.6 s starts again at 1.
            const bool near = (e.position - lastTapPosition_).magnitude() <= kMultiTapPixels;
            r.touch.tapCount =
                (near && now - lastTapTime_ <= kMultiTapSeconds) ? lastTapCount_ + 1 : 1;
            r.lastChange = now;
            r.changeBefore = now;
            touchRecords_.push_back(r);
            edged.insert(subject);
            return true;
        }
        if (it == touchRecords_.end())
            return true; // a move or end of a touch that never began
        Touch& t = it->touch;
        // Adds up over the frame: moves from x = 10 to 13 and then to 18 leave a delta of 8.
        t.deltaPosition = t.deltaPosition + (e.position - t.position);
        t.position = e.position;
        // Events with the same timestamp must not overwrite changeBefore, or the second one would
        // bring deltaTime down to 0.
        if (it->lastChange < now)
            it->changeBefore = it->lastChange;
        t.deltaTime = static_cast<float>(now - it->changeBefore);
        it->lastChange = now;
        if (ended) {
            t.phase = e.phase;
            edged.insert(subject);
            lastTapPosition_ = t.position;
            lastTapTime_ = now;
            // A touch that began in this frame keeps Began even when it also moved, so readers do
            // not miss the start. A move of zero length leaves it Stationary.
            lastTapCount_ = t.tapCount;
        } else if (t.phase != TouchPhase::Began && t.deltaPosition.sqrMagnitude() > 0) {
            t.phase = TouchPhase::Moved;
        }
        return true;
    }
    case EventKind::Key: {
        const std::string subject = "k" + e.text;
        const bool held = keysHeld_.count(e.text) > 0;
        // Tested before the edge check, so a key repeat is used up at once and does not hold back
        // later events of that key.
        if (e.down == held)
            return true; // key repeat, or a release of a key that was never down
        if (edged.count(subject))
            return false;
        edged.insert(subject);
        if (e.down) {
            keysHeld_.insert(e.text);
            keysDown_.insert(e.text);
        } else {
            keysHeld_.erase(e.text);
            keysUp_.insert(e.text);
        }
        return true;
    }
    case EventKind::PointerMove:
        pointer_.delta = pointer_.delta + (e.position - pointer_.position);
        pointer_.position = e.position;
        return true;
    case EventKind::PointerButton: {
        // Edges are counted per button, so two different buttons can go down in the same frame.
        // The wait list in beginFrame() treats the whole pointer as one subject.
        const std::string subject = "m" + std::to_string(e.id);
        // No change of state means no edge; the position is still taken over.
        if (e.down == pointer_.held[e.id]) {
            pointer_.position = e.position;
            return true;
        }
        if (edged.count(subject))
            return false;
        edged.insert(subject);
        pointer_.delta = pointer_.delta + (e.position - pointer_.position);
        pointer_.position = e.position;
        pointer_.held[e.id] = e.down;
        (e.down ? pointer_.down : pointer_.up)[e.id] = true;
        return true;
    }
    case EventKind::Text:
        text_ += e.text;
        return true;
    }
    return true;
}

void Input::beginFrame() {
    inFrame_ = true;
    advance();
    // Scroll collected since the last frame is shown for one frame, then the collector starts from
    // zero.
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;
    // Events are applied in order; once one of a subject (a finger, a key, the pointer)
    // has to wait for the next frame, every later one of that subject waits with it.
    // The frame's events and those held back go through two kept lists, so a finger moving
    // every frame (an event a frame) allocates nothing once they have grown.
    std::vector<Event>& events = applying_;
    std::vector<Event>& later = heldBack_;
    events.clear();
    later.clear();
    // `edged` marks who had a press or release in this frame, `deferred` who has an event waiting.
    std::set<std::string> edged, deferred;
    auto subjectOf = [](const Event& e) -> std::string {
        switch (e.kind) {
        case EventKind::Touch:
            return "t" + std::to_string(e.id);
        case EventKind::Key:
            return "k" + e.text;
        case EventKind::PointerMove:
        case EventKind::PointerButton:
            // Moves and buttons share a subject, so a move fed after a waiting release cannot
            // overtake it and shift the position at which the release happens.
            return "p";
        case EventKind::Text:
            return "x";
        }
        return {};
    };
    events.swap(pending_);
    for (auto& e : events) {
        std::string subject = subjectOf(e);
        // The deferred test comes first so that apply() is not called for a subject that is
        // waiting. If "w" is fed down, up, down before one frame, the three changes land in three
        // successive frames.
        if (deferred.count(subject) || !apply(e, edged)) {
            deferred.insert(subject);
            later.push_back(std::move(e));
        }
    }
    // Anything fed while applying (none today) stays behind the deferred events.
    later.insert(later.end(), pending_.begin(), pending_.end());
    // The held-back events become the front of the queue, ahead of anything fed before the next
    // frame.
    pending_.swap(later);
    events.clear();

    const double now = runtime_.time().unscaledTime();
    touches_.clear();
    for (auto& r : touchRecords_) {
        // For a resting touch, deltaTime is the time since its last event and grows from frame to
        // frame.
        if (r.touch.phase == TouchPhase::Stationary)
            r.touch.deltaTime = static_cast<float>(now - r.lastChange);
        // Readers get copies made after the queue is applied, so the touch list stays the same
        // until the next beginFrame().
        touches_.push_back(r.touch);
    }
}

void Input::endFrame() {
    // From here on, setButtonHeld() dates its changes to the coming frame.
    inFrame_ = false;
}

// --- reading ---------------------------------------------------------------------------

Touch Input::getTouch(int index) const {
    // An index out of range gives a default Touch, not an error.
    if (index < 0 || index >= touchCount())
        return {};
    return touches_[static_cast<std::size_t>(index)];
}

// The pointer refers into touches_, which beginFrame() rebuilds, so it must not be kept past the
// frame.
const Touch* Input::findTouch(int fingerId) const {
    for (const auto& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

bool Input::getMouseButton(int b) const {
    return validButton(b) && pointer_.held[b];
}
bool Input::getMouseButtonDown(int b) const {
    return validButton(b) && pointer_.down[b];
}
bool Input::getMouseButtonUp(int b) const {
    return validButton(b) && pointer_.up[b];
}

// A key counts when it is held and the keyboard claims let it through to `reader`.
bool Input::getKey(std::string_view name, const void* reader) const {
    const std::string key = lower(name);
    return keysHeld_.count(key) > 0 && keyReaches(key, reader);
}
bool Input::getKeyDown(std::string_view name, const void* reader) const {
    const std::string key = lower(name);
    return keysDown_.count(key) > 0 && keyReaches(key, reader);
}
bool Input::getKeyUp(std::string_view name, const void* reader) const {
    const std::string key = lower(name);
    return keysUp_.count(key) > 0 && keyReaches(key, reader);
}

// --- who the keys go to ----------------------------------------------------------------

void Input::claimKeyboard(const void* holder, KeyClaim claim) {
    assert(holder && "claimKeyboard needs a holder: pass the component that takes the keys");
    releaseKeyboard(holder); // a second claim moves the holder to the top
    // The last entry is the top of the stack and decides alone who gets the keys.
    keyboardClaims_.push_back({holder, claim});
}

// Removes the holder wherever it stands in the stack. If it was on top, the claim beneath takes
// over again; a holder without a claim changes nothing.
void Input::releaseKeyboard(const void* holder) {
    std::erase_if(keyboardClaims_, [holder](const KeyboardClaim& c) { return c.holder == holder; });
}

const void* Input::keyboardHolder() const {
    return keyboardClaims_.empty() ? nullptr : keyboardClaims_.back().holder;
}

// Without claims, keys reach any reader. Otherwise the top holder gets them, and other readers get
// menu keys alone, and those just under a PlayKeys claim.
bool Input::keyReaches(const std::string& key, const void* reader) const {
    if (keyboardClaims_.empty())
        return true;
    const KeyboardClaim& top = keyboardClaims_.back();
    if (top.holder == reader)
        return true;
    return top.claim == KeyClaim::PlayKeys && isMenuKey(key);
}

float Input::keyAxis(std::string_view name) const {
    // Read without naming a reader, so a keyboard claim can silence these axes. Opposite keys held
    // together cancel out to 0.
    auto held = [&](const char* a, const char* b) { return getKey(a) || getKey(b); };
    if (name == "Horizontal")
        return (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
    if (name == "Vertical")
        return (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
    // Pointer axes are not limited to -1..1: a move of 30 pixels in a frame reads as 3.
    if (name == "Mouse X")
        return pointer_.delta.x * kMouseAxisPerPixel;
    if (name == "Mouse Y")
        return pointer_.delta.y * kMouseAxisPerPixel;
    return 0;
}

// The first source that applies wins: an override, then an on-screen control, then the stronger of
// device and keys.
float Input::getAxis(std::string_view name) const {
    if (auto it = overrides_.find(name); it != overrides_.end())
        return it->second;
    // A control that is engaged holds the axis even at 0, so keys cannot steer against a centred
    // one. Released and at 0, it lets the other sources through.
    if (auto it = controls_.find(name);
        it != controls_.end() && (it->second.engaged || it->second.value != 0))
        return it->second.value;
    float keys = keyAxis(name);
    // Returned before the clamp below, which would cut off fast pointer movement.
    if (name == "Mouse X" || name == "Mouse Y")
        return keys;
    float device = 0;
    if (auto it = deviceAxes_.find(name); it != deviceAxes_.end())
        device = it->second;
    // The larger magnitude wins and keeps its sign: device 0.4 against keys -1 gives -1. On a tie
    // the keys are taken.
    return math::clamp(std::abs(device) > std::abs(keys) ? device : keys, -1.0f, 1.0f);
}

void Input::setAxisOverride(std::string_view name, float value) {
    overrides_[std::string(name)] = math::clamp(value, -1.0f, 1.0f);
}
void Input::clearAxisOverride(std::string_view name) {
    if (auto it = overrides_.find(name); it != overrides_.end())
        overrides_.erase(it);
}
void Input::setControlAxis(std::string_view name, float value, bool engaged) {
    controls_[std::string(name)] = {math::clamp(value, -1.0f, 1.0f), engaged};
}
void Input::clearControlAxis(std::string_view name) {
    if (auto it = controls_.find(name); it != controls_.end())
        controls_.erase(it);
}
void Input::feedDeviceAxis(std::string_view name, float value) {
    deviceAxes_[std::string(name)] = math::clamp(value, -1.0f, 1.0f);
}

// --- virtual buttons -------------------------------------------------------------------

bool Input::getButton(std::string_view name) const {
    if (auto it = buttons_.find(name); it != buttons_.end() && it->second.held)
        return true;
    if (auto it = keyBindings_.find(name); it != keyBindings_.end())
        for (const auto& k : it->second)
            if (getKey(k))
                return true;
    return false;
}

bool Input::getButtonDown(std::string_view name) const {
    // The edge lasts for the one frame whose number was stored with the change.
    if (auto it = buttons_.find(name);
        it != buttons_.end() && it->second.held && it->second.changedFrame == frame())
        return true;
    if (auto it = keyBindings_.find(name); it != keyBindings_.end())
        for (const auto& k : it->second)
            if (getKeyDown(k))
                return true;
    return false;
}

bool Input::getButtonUp(std::string_view name) const {
    if (auto it = buttons_.find(name);
        it != buttons_.end() && !it->second.held && it->second.changedFrame == frame())
        return true;
    if (auto it = keyBindings_.find(name); it != keyBindings_.end())
        for (const auto& k : it->second)
            if (getKeyUp(k))
                return true;
    return false;
}

void Input::setButtonHeld(std::string_view name, bool held) {
    auto& b = buttons_[std::string(name)];
    // Setting the same state again keeps the old changedFrame, so a button reported as held every
    // frame gives one down edge.
    if (b.held == held)
        return;
    b.held = held;
    // A change between two frames (the script driver) is an edge of the coming frame.
    b.changedFrame = inFrame_ ? frame() : frame() + 1;
}

void Input::bindKey(std::string_view button, std::string_view key) {
    keyBindings_[std::string(button)].push_back(lower(key));
}

void Input::clearKeyBindings(std::string_view button) {
    if (auto it = keyBindings_.find(button); it != keyBindings_.end())
        keyBindings_.erase(it);
}

// --- accelerometer ---------------------------------------------------------------------

Vector3 Input::acceleration() const {
    if (tilt_)
        return *tilt_;
    if (sensor_)
        return *sensor_;
    // Sine and cosine of 45 degrees are equal, so the tilted vector keeps length 1, like the
    // upright one.
    constexpr float k = 0.70710678f; // 45 degrees
    // Both keys or neither mean no tilt.
    if (getKey("q") != getKey("e"))
        return getKey("q") ? Vector3{-k, 0, -k} : Vector3{k, 0, -k};
    return {0, 0, -1};
}

} // namespace engine
