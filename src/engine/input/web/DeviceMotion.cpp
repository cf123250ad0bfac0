// The phone's tilt in the browser: the page hands over each devicemotion event (SDL has no
// sensor there). The browser reports m/s^2 in the device's portrait axes, reading +g away
// from the earth, as SDL's sensors do on a phone; the game reads g units in landscape with a
// phone lying flat giving (0, 0, -1), whichever way the phone was turned to its side.
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void velqorDeviceMotion(float x, float y, float z,
                                                        int screenAngle) {
    if (!engine::Runtime::hasCurrent())
        return;
    constexpr float g = 9.80665f;
    engine::Vector3 a{y / g, -x / g, -z / g}; // turned a quarter to the left (90)
    if (screenAngle == 270 || screenAngle == -90)
        a = {-y / g, x / g, -z / g};
    else if (screenAngle == 0 || screenAngle == 180)
        a = {x / g, y / g, -z / g};
    engine::Runtime::current().service<engine::Input>().feedSensorAcceleration(a);
}
