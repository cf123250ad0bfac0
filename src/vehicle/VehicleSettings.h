// VehicleSettings: the one shared set of driving-control switches. The options panel
// writes them; every VehicleController reads them each frame.
#pragma once

namespace vehicle {

struct VehicleSettings {
    /// Steer by tilting the device (the accelerometer's x).
    bool useTiltSteering = false;
    /// Steer with the on-screen wheel (VehicleController::setSteeringWheelInput).
    bool useSteeringWheel = false;

    static VehicleSettings& shared();
    /// Back to the defaults (tests, a fresh start).
    static void reset() { shared() = VehicleSettings{}; }
};

} // namespace vehicle
