/*
 * Builds the on-screen controls for walking and for driving, each set under a panel of its own
 * that can be switched on and off as a whole. The buttons are placed from an anchor in a corner or
 * at an edge, and the callers get back the objects they need later. The steering wheel and the
 * stick's ring are drawn pixel by pixel on first use and then kept in the runtime's Resources
 * under a name, so later scenes share one sprite.
 */
#include "content/Controls.h"
#include "content/SceneKit.h"

#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/JoystickInput.h"
#include "engine/ui/UiFactory.h"

#include "vehicle/VehicleControls.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleSteeringWheel.h"
#include <cmath>

namespace content {

using namespace engine;

namespace {

// The last number is the alpha: 200 of 255 is about 0.78, so the scene shows through the buttons.
Color kButton = Color::rgba8(30, 34, 44, 200);
Color kAccent = Color::rgba8(255, 196, 40, 230);

Button& styled(SceneObject& parent, const std::string& name, const std::string& text,
               const ui::Place& place, Color color) {
    return content::colouredButton(parent, name, text, place, color, 26);
}

/// A round wheel with three spokes, drawn once into a texture ("Inputs/SteeringWheel").
SpritePtr steeringWheelSprite() {
    Resources& res = Runtime::current().resources();
    // The name must match the one given to res.add below, or the wheel would be drawn again on
    // each call.
    if (auto s = res.load<Sprite>("Inputs/SteeringWheel"))
        return s;
    constexpr int n = 128;
    auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, "SteeringWheel");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1 with the wheel's centre at 0: x 0 gives about -0.992 and
            // x 127 about 0.992. The radii below are therefore fractions of half the texture.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            bool rim = r > 0.78f && r < 0.98f;
            bool hub = r < 0.22f;
            // The first test gives a bar across the whole wheel, which makes two spokes; the
            // second adds the third on the negative dy side only. Spokes reach 0.8, a little past
            // the rim's inner edge at 0.78, so no gap shows between them.
            bool spoke = r < 0.8f && (std::abs(dy) < 0.09f || (dy < 0 && std::abs(dx) < 0.09f));
            float alpha = (rim || hub || spoke) ? 1.0f : 0.0f;
            tex->setPixel(x, y, Color(1, 1, 1, alpha));
        }
    tex->apply();
    auto sprite = Sprite::fromTexture(tex);
    res.add<Sprite>("Inputs/SteeringWheel", sprite);
    return sprite;
}

/// The walking stick's ring: a dark see-through disc with a bright rim, which reads on the
/// light garage floor and on dark roads alike ("Inputs/StickRing").
SpritePtr stickRingSprite() {
    Resources& res = Runtime::current().resources();
    if (auto s = res.load<Sprite>("Inputs/StickRing"))
        return s;
    constexpr int n = 128;
    auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, "StickRing");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Unlike the wheel, this works in pixels from the centre, so that the edges can be
            // softened over one pixel. The outer radius is 64.
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full up to r 63, 0.5 at 63.5 and 0 from 64 on, which also clears the corners of the
            // square.
            const float edge = math::clamp01(n / 2.0f - r);      // soft outer edge
            // The rim begins at 64 - 7 = 57 and is fully white from r 58, again a ramp of one
            // pixel.
            const float rim = math::clamp01(r - (n / 2.0f - 7)); // 0 inside, 1 on the rim
            const Color c = Color::lerp({0.08f, 0.09f, 0.12f, 0.4f}, {1, 1, 1, 0.9f}, rim);
            // Only the alpha fades at the outer edge. At r 63.5 it is 0.9 * 0.5 = 0.45 while the
            // colour stays white, so no dark fringe appears.
            tex->setPixel(x, y, Color(c.r, c.g, c.b, c.a * edge));
        }
    tex->apply();
    auto sprite = Sprite::fromTexture(tex);
    res.add<Sprite>("Inputs/StickRing", sprite);
    return sprite;
}

/// The walking stick: its ring keeps its look while a finger drags the handle (a pressed
/// control's grey tint made the pale ring vanish on the garage floor).
void addStick(SceneObject& parent) {
    JoystickInput& stick = ui::joystick(
        parent, "Joystick", {.anchor = {0, 0}, .position = {170, 170}, .size = {240, 240}});
    stick.pressedColor = stick.normalColor;
    // The ring is the Image on the joystick's own object, and the lines below rely on it being
    // there.
    Image* ring = stick.sceneObject().getComponent<Image>();
    ring->sprite = stickRingSprite();
    ring->color = Color::white();
}

} // namespace

WalkingControls addWalkingControls(SceneObject& canvas) {
    WalkingControls c;
    SceneObject& root = ui::panel(canvas, "HumanControllers", {.stretch = true});
    addStick(root);
    styled(root, "Jump", "JUMP", {.anchor = {1, 0}, .position = {-130, 130}, .size = {150, 150}},
           kButton);
    root.setActive(false);
    c.root = &root;
    // The car buttons sit with the walking controls, so they are never shown over the menu or
    // the paint workshop.
    c.selectCar = &styled(root, "SelectCar", "SELECT CAR",
                          {.anchor = {1, 0.5f}, .position = {-150, 60}, .size = {240, 80}}, kAccent)
                       .sceneObject();
    c.paint = &styled(root, "Paint", "PAINT",
                      {.anchor = {1, 0.5f}, .position = {-150, -40}, .size = {240, 80}}, kAccent)
                   .sceneObject();
    // Switched off separately from the root: when the walk starts and the root is shown, these two
    // stay hidden until something activates them.
    c.selectCar->setActive(false);
    c.paint->setActive(false);
    return c;
}

SceneObject& addDrivingControls(SceneObject& canvas) {
    SceneObject& root = ui::panel(canvas, "DrivingControls", {.stretch = true});
    styled(root, "Gas", "GAS", {.anchor = {1, 0}, .position = {-110, 150}, .size = {150, 190}},
           kButton);
    styled(root, "Brake", "BRAKE", {.anchor = {1, 0}, .position = {-280, 120}, .size = {150, 130}},
           kButton);
    styled(root, "Handbrake", "HAND",
           {.anchor = {1, 0}, .position = {-280, 270}, .size = {130, 90}}, kButton);
    styled(root, "Gear", "D / R", {.anchor = {1, 0}, .position = {-110, 330}, .size = {130, 90}},
           kButton);
    Button& left = styled(root, "SteerLeft", "<",
                          {.anchor = {0, 0}, .position = {110, 130}, .size = {150, 150}}, kButton);
    Button& right = styled(root, "SteerRight", ">",
                           {.anchor = {0, 0}, .position = {280, 130}, .size = {150, 150}}, kButton);
    Image& wheel = ui::image(root, "SteeringWheel",
                             {.anchor = {0, 0}, .position = {200, 170}, .size = {260, 260}},
                             Color::rgba8(40, 44, 56, 220));
    wheel.sprite = steeringWheelSprite();
    wheel.sceneObject().addComponent<vehicle::VehicleSteeringWheel>();
    // Starts hidden because it lies over the same corner as the two arrow buttons.
    wheel.sceneObject().setActive(false);
    // The dashboard: speed and gear at the top centre, under the banner's strip, where neither
    // thumb covers it.
    SceneObject& dash = ui::panel(root, "Dashboard",
                                  {.anchor = {0.5f, 1}, .position = {0, -120}, .size = {230, 100}});
    ui::image(dash, "DashboardBack", {.stretch = true}, Color::rgba8(18, 20, 26, 190));
    // Anchors are fractions of the dashboard panel: 0.4 of its width of 230 is 92 and 0.62 of its
    // height of 100 is 62. The unit has the same 0.4, which keeps it centred under the number.
    Text& speed = ui::label(dash, "Speed", "0", {.anchor = {0.4f, 0.62f}, .size = {150, 60}}, 48);
    speed.color = Color::white();
    Text& unit =
        ui::label(dash, "SpeedUnit", "km/h", {.anchor = {0.4f, 0.15f}, .size = {160, 30}}, 20);
    unit.color = Color::rgba8(200, 204, 214, 255);
    Text& gear = ui::label(dash, "GearText", "D", {.anchor = {0.84f, 0.5f}, .size = {60, 60}}, 44);
    gear.color = kAccent;
    auto& dashboard = dash.addComponent<vehicle::VehicleDashboard>();
    // The dashboard gets only the speed and gear labels; the unit stays as written above.
    dashboard.speedText = &speed;
    dashboard.gearText = &gear;

    // Added last, since it takes pointers to the arrows and the wheel. They sit under the same
    // root as this component, so they belong to the same panel.
    auto& controls = root.addComponent<vehicle::VehicleControls>();
    controls.SteerLeft = &left.sceneObject();
    controls.SteerRight = &right.sceneObject();
    controls.SteeringWheel = &wheel.sceneObject();
    return root;
}

} // namespace content
