// Input: touches, the pointer, keys, named axes, named virtual buttons, the accelerometer
// and typed text, as the game reads them during a frame.
//
// Everything arrives through the feed calls (the app's SDL pump in InputSdl.cpp, or the
// script driver when headless) and is applied at the start of the next frame, so a frame
// sees one consistent state. Edges (a touch beginning or ending, a key or mouse button
// going down or up) last exactly one frame; a press and release fed between the same two
// frames are spread over two frames so nobody misses the press.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin bottom left
    Vector2 deltaPosition; // movement during this frame
    float deltaTime = 0;   // seconds since this touch last changed
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input : public Service {
public:
    explicit Input(Runtime& runtime);

    /// Input is applied before every other service looks at it.
    int order() const override { return -100; }
    void beginFrame() override;
    void endFrame() override;

    // --- touches -------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0..touchCount()-1), in the order the fingers went down.
    Touch getTouch(int index) const;
    const Touch* findTouch(int fingerId) const;
    const std::vector<Touch>& touches() const { return touches_; }
    /// Desktop: mouse button 0 also reports as touch 0 (on by default).
    void setMouseActsAsTouch(bool on) { mouseActsAsTouch_ = on; }
    bool mouseActsAsTouch() const { return mouseActsAsTouch_; }

    // --- pointer -------------------------------------------------------------------------
    Vector2 mousePosition() const { return pointer_.position; }
    /// Movement of the pointer during this frame, in pixels.
    Vector2 mouseDelta() const { return pointer_.delta; }
    /// Mouse wheel notches turned during this frame (away from the player positive).
    float mouseScrollDelta() const { return scroll_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;

    // --- keys (lower-case names: "space", "a", "left", "return", "escape") ----------------
    /// The keys as the game's controls see them: none while someone holds the keyboard.
    bool getKey(std::string_view name) const { return getKey(name, nullptr); }
    bool getKeyDown(std::string_view name) const { return getKeyDown(name, nullptr); }
    bool getKeyUp(std::string_view name) const { return getKeyUp(name, nullptr); }
    /// The keys as `reader` sees them: the keyboard's holder passes itself.
    bool getKey(std::string_view name, const void* reader) const;
    bool getKeyDown(std::string_view name, const void* reader) const;
    bool getKeyUp(std::string_view name, const void* reader) const;

    // --- who the keys go to ---------------------------------------------------------------
    /// What a holder of the keyboard takes: every key (a text field being typed into), or
    /// every key but the menu keys (Tab, Shift, Enter, Escape and the gamepad's d-pad, A, B
    /// and back), which still move and press the focus and go back (a screen played with
    /// the keys).
    enum class KeyClaim { AllKeys, PlayKeys };
    /// Keys go to one place. While `holder` holds the keyboard it alone reads the keys it
    /// took; to every other reader (the key-bound buttons, the key axes, the tilt keys, a
    /// plain getKey) they are up. The newest claim holds until it is let go, then the one
    /// before it holds again. A claim lasts until released, also across frames.
    void claimKeyboard(const void* holder, KeyClaim claim = KeyClaim::AllKeys);
    /// Lets go of every claim of `holder`; a holder without one changes nothing.
    void releaseKeyboard(const void* holder);
    /// The current holder, or nullptr when the keys go to the game's controls.
    const void* keyboardHolder() const;

    // --- axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") ----------------------------
    /// -1..1. Order: a script override; an on-screen control being held by a finger; the
    /// keys (WASD / arrows) or a gamepad stick, whichever is further from 0.
    float getAxis(std::string_view name) const;
    void setAxisOverride(std::string_view name, float value);
    void clearAxisOverride(std::string_view name);
    /// On-screen controls (the joystick) report here while they are shown and active;
    /// `engaged` while a finger holds the control (a held control speaks even at 0).
    void setControlAxis(std::string_view name, float value, bool engaged);
    void clearControlAxis(std::string_view name);
    /// A gamepad stick (fed by the SDL pump).
    void feedDeviceAxis(std::string_view name, float value);

    // --- virtual buttons ("Gas", "Brake", "Handbrake", "SteerLeft", "SteerRight") ---------
    /// Held by an on-screen control, the script driver's hold, or a bound key.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    /// Takes effect at once (on-screen controls call it during the frame).
    void setButtonHeld(std::string_view name, bool held);
    /// Desktop keys that also hold a virtual button (defaults: Gas w/up, Brake s/down,
    /// SteerLeft a/left, SteerRight d/right, Handbrake space, Gear r).
    void bindKey(std::string_view button, std::string_view key);
    void clearKeyBindings(std::string_view button);

    // --- accelerometer (g units; a phone lying flat reads (0, 0, -1)) ---------------------
    /// The script's tilt when set, else the device sensor, else Q/E tilting 45 degrees
    /// left/right on a desktop.
    Vector3 acceleration() const;
    void setTilt(Vector3 acceleration) { tilt_ = acceleration; }
    void clearTilt() { tilt_.reset(); }
    void feedSensorAcceleration(Vector3 acceleration) { sensor_ = acceleration; }

    // --- typed text ----------------------------------------------------------------------
    /// UTF-8 text typed during this frame.
    const std::string& inputString() const { return text_; }
    /// A focused text field wants the platform's text input (on-screen keyboard).
    void setTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
    bool textInputWanted() const { return textInputWanted_; }

    // --- feeding (applied at the next beginFrame) ----------------------------------------
    void feedTouch(int fingerId, TouchPhase phase, Vector2 position);
    void feedKey(std::string_view name, bool down);
    /// Pointer moved.
    void feedPointer(Vector2 position);
    /// Pointer button pressed or released at `position`.
    void feedPointer(Vector2 position, int button, bool down);
    void feedText(std::string_view utf8);
    /// The mouse wheel turned by `notches`; adds up until the next beginFrame.
    void feedScroll(float notches) { pendingScroll_ += notches; }
    /// Lets go of everything (the window lost focus): held keys and buttons, touches.
    void releaseAll();

private:
    enum class EventKind { Touch, Key, PointerMove, PointerButton, Text };
    struct Event {
        EventKind kind;
        int id = 0; // finger id or mouse button
        TouchPhase phase = TouchPhase::Moved;
        Vector2 position;
        bool down = false;
        std::string text; // key name or typed text
    };
    struct PointerState {
        Vector2 position;
        Vector2 delta;
        bool held[3] = {false, false, false};
        bool down[3] = {false, false, false};
        bool up[3] = {false, false, false};
    };
    struct TouchRecord {
        Touch touch;
        double lastChange = 0;
        // The last change before the frame of `lastChange`: several moves fed between two
        // frames (a busy window's mouse) still span the time since the frame before.
        double changeBefore = 0;
    };
    struct VirtualButton {
        bool held = false;
        long changedFrame = -1;
    };

    void queueTouch(int fingerId, TouchPhase phase, Vector2 position, bool fromPointer);
    void queuePointer(Event e, bool fromTouch);
    void advance();
    /// Applies one event; false when it must wait for the next frame.
    bool apply(const Event& e, std::set<std::string>& edged);
    float keyAxis(std::string_view name) const;
    /// The key (lower-case) reaches `reader` under the current claim.
    bool keyReaches(const std::string& key, const void* reader) const;
    long frame() const;

    Runtime& runtime_;
    std::vector<Event> pending_;
    std::vector<Event> applying_, heldBack_; // beginFrame()'s lists, kept for their room
    std::vector<TouchRecord> touchRecords_;
    std::vector<Touch> touches_;
    PointerState pointer_;
    std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
    std::map<std::string, float, std::less<>> overrides_, deviceAxes_;
    struct ControlAxis {
        float value = 0;
        bool engaged = false;
    };
    std::map<std::string, ControlAxis, std::less<>> controls_;
    std::map<std::string, VirtualButton, std::less<>> buttons_;
    std::map<std::string, std::vector<std::string>, std::less<>> keyBindings_;
    struct KeyboardClaim {
        const void* holder;
        KeyClaim claim;
    };
    std::vector<KeyboardClaim> keyboardClaims_; // the newest holds the keys
    std::optional<Vector3> tilt_, sensor_;
    std::string text_;
    float scroll_ = 0, pendingScroll_ = 0;
    bool textInputWanted_ = false;
    bool inFrame_ = false;
    bool mouseActsAsTouch_ = true;
    bool feedMouseHeld_ = false; // button 0 state as fed, for mouse-as-touch
    bool feedTouchZeroHeld_ = false;
    // the last finished tap, for tap counts
    Vector2 lastTapPosition_;
    double lastTapTime_ = -100;
    int lastTapCount_ = 0;
};

} // namespace engine
