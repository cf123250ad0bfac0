/*
 * Turns SDL events and sensor readings into the feed calls of Input, and switches SDL's text input
 * on and off to match what Input wants. handleEvent takes one event, converts its values to the
 * game's conventions (pixels from the bottom left, small finger ids, key names) and returns true
 * if the event was taken, even when nothing was fed. update does the polled part, the
 * accelerometer and the text input switch. State carries what must last between calls: open
 * devices, the finger ids and the last known text input setting.
 */
#include "engine/input/InputSdl.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>

namespace engine {

struct SdlInputBackend::State {
    // Borrowed: the Input must be alive whenever handleEvent or update runs.
    Input* input = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    // Owned handles, keyed by instance id because that is what the removal event carries.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // SDL finger ids are large and arbitrary; the game sees small ids 0, 1, 2...
    std::map<SDL_FingerID, int> fingers;
    bool textInputOn = false;
    bool textInputKnown = false;

    // Gives a new finger the lowest free id: with 0 and 1 down, lifting 0 lets the next finger
    // take 0. An unknown finger yields -1 unless `create` is set.
    int fingerIdFor(SDL_FingerID f, bool create) {
        if (auto it = fingers.find(f); it != fingers.end())
            return it->second;
        if (!create)
            return -1;
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(),
                           [&](const auto& kv) { return kv.second == id; }))
            ++id;
        fingers[f] = id;
        return id;
    }

    // Window coordinates (top left origin) to game screen pixels (bottom left origin).
    static Vector2 toScreen(Uint32 windowId, int x, int y) {
        // If the id matches no window, the screen size stands in and the scale is 1.
        int w = Screen::width(), h = Screen::height();
        if (SDL_Window* win = SDL_GetWindowFromID(windowId))
            SDL_GetWindowSize(win, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        // In an 800x600 window showing a 1600x1200 screen, (200, 150) becomes (400, 900). The cast
        // comes first so that the division keeps fractions.
        return {static_cast<float>(x) * Screen::width() / w,
                static_cast<float>(h - y) * Screen::height() / h};
    }
};

SdlInputBackend::SdlInputBackend(Input& input) : state_(std::make_unique<State>()) {
    state_->input = &input;
    // Gamepads and the accelerometer are optional: without them the keys and the on-screen
    // controls still play. Controllers already plugged in arrive as added-device events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::info(std::string("No gamepad support: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        log::info(std::string("No sensors: ") + SDL_GetError());
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                // The first accelerometer wins. If opening it fails the pointer stays null and
                // update skips the sensor.
                state_->accelerometer = SDL_SensorOpen(i);
                break;
            }
    }
}

SdlInputBackend::~SdlInputBackend() {
    if (state_->accelerometer)
        SDL_SensorClose(state_->accelerometer);
    for (auto& [id, c] : state_->controllers)
        SDL_GameControllerClose(c);
}

bool SdlInputBackend::handleEvent(const SDL_Event& e) {
    Input& in = *state_->input;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The name follows the keyboard layout, not the key's position. Keys SDL has no name for
        // are dropped.
        std::string name = SDL_GetKeyName(e.key.keysym.sym);
        if (!name.empty())
            in.feedKey(name, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_TEXTINPUT:
        in.feedText(e.text.text);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return true; // fingers arrive as finger events
        in.feedPointer(State::toScreen(e.motion.windowID, e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        // Other buttons become -1 and are not fed, since Input keeps state for buttons 0 to 2
        // only.
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        if (button >= 0)
            in.feedPointer(State::toScreen(e.button.windowID, e.button.x, e.button.y), button,
                           e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL:
        // A flipped wheel reports the opposite sign, so negating it keeps "away from the player"
        // positive.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
            in.feedScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                      : e.wheel.preciseY);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as 0..1 from the top left: y 0.25 on a 1080 pixel high screen
        // becomes 810.
        Vector2 pos{e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height()};
        // Only a finger going down may claim an id; a move or lift without a known start is
        // swallowed below.
        int id = state_->fingerIdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0)
            return true;
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        in.feedTouch(id, phase, pos);
        // Erased only after the lift has been fed under its id, which is then free for reuse.
        if (e.type == SDL_FINGERUP)
            state_->fingers.erase(e.tfinger.fingerId);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, unlike the instance id in the removal event, so the key
        // is looked up from the opened controller.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
            state_->controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = state_->controllers.find(e.cdevice.which); it != state_->controllers.end()) {
            SDL_GameControllerClose(it->second);
            state_->controllers.erase(it);
            // A stick pushed over when unplugged sends no return to centre, so its last value
            // would otherwise stay.
            in.feedDeviceAxis("Horizontal", 0);
            in.feedDeviceAxis("Vertical", 0);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // Gamepad buttons arrive as keys named "pad a", "pad b", "pad back", "pad up", ...
        const char* name = nullptr;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            name = "pad a";
            break;
        case SDL_CONTROLLER_BUTTON_B:
            name = "pad b";
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            name = "pad back";
            break;
        case SDL_CONTROLLER_BUTTON_START:
            name = "pad start";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            name = "pad up";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            name = "pad down";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            name = "pad left";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            name = "pad right";
            break;
        default:
            break;
        }
        if (name)
            in.feedKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The raw range reaches -32768, which would land just below -1 without the clamp.
        float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
        // Raw values up to 4915 either way count as 0; beyond that the value passes unscaled, so
        // it starts at about 0.15.
        if (std::abs(v) < 0.15f)
            v = 0; // stick dead zone
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            in.feedDeviceAxis("Horizontal", v);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            in.feedDeviceAxis("Vertical", -v); // SDL's y points down
        return true;
    }
    case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus may never arrive here, so held
        // input is let go now.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            in.releaseAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void SdlInputBackend::update() {
    Input& in = *state_->input;
    if (state_->accelerometer) {
        float d[3] = {0, 0, 0};
        // On a failed read nothing is fed, leaving the previous reading in place.
        if (SDL_SensorGetData(state_->accelerometer, d, 3) == 0) {
            // SDL reports m/s^2 in portrait axes, reading +g away from the earth. The game
            // runs in landscape (device turned a quarter to the left) and reads g units
            // with a phone lying flat giving (0, 0, -1).
            constexpr float g = SDL_STANDARD_GRAVITY;
            // Held upright in that landscape, d[0] is about +g, so y reads about -1, down the
            // screen.
            in.feedSensorAcceleration({d[1] / g, -d[0] / g, -d[2] / g});
        }
    }
    // Text input may already be active before the first update, so SDL is asked once instead of
    // assuming it is off.
    if (!state_->textInputKnown) {
        state_->textInputOn = SDL_IsTextInputActive() == SDL_TRUE;
        state_->textInputKnown = true;
    }
    // SDL is called only when the wish changes, not on every update.
    if (in.textInputWanted() != state_->textInputOn) {
        state_->textInputOn = in.textInputWanted();
        if (state_->textInputOn)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

} // namespace engine
