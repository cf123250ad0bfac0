#include "content/Controls.h"

#include "engine/ui/UiFactory.h"

namespace content {

using namespace engine;

namespace {

Color kButton = Color::rgba8(30, 34, 44, 200);
Color kAccent = Color::rgba8(255, 196, 40, 230);

Button& styled(SceneObject& parent, const std::string& name, const std::string& text,
               const ui::Place& place, Color color) {
    Button& b = ui::button(parent, name, text, place);
    if (auto* img = b.sceneObject().getComponent<Image>())
        img->color = color;
    if (Transform* t = b.transform().find("Text"))
        if (auto* label = t->sceneObject().getComponent<Text>()) {
            label->color = Color::white();
            label->fontSize = 26;
        }
    return b;
}

} // namespace

WalkingControls addWalkingControls(SceneObject& canvas) {
    WalkingControls c;
    SceneObject& root = ui::panel(canvas, "HumanControllers", {.stretch = true});
    ui::joystick(root, "Joystick", {.anchor = {0, 0}, .position = {170, 170}, .size = {240, 240}});
    styled(root, "Jump", "JUMP", {.anchor = {1, 0}, .position = {-130, 130}, .size = {150, 150}},
           kButton);
    root.setActive(false);
    c.root = &root;
    c.selectCar = &styled(canvas, "SelectCar", "SELECT CAR",
                          {.anchor = {1, 0.5f}, .position = {-150, 60}, .size = {240, 80}}, kAccent)
                       .sceneObject();
    c.paint = &styled(canvas, "Paint", "PAINT",
                      {.anchor = {1, 0.5f}, .position = {-150, -40}, .size = {240, 80}}, kAccent)
                   .sceneObject();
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
    styled(root, "SteerLeft", "<", {.anchor = {0, 0}, .position = {110, 130}, .size = {150, 150}},
           kButton);
    styled(root, "SteerRight", ">", {.anchor = {0, 0}, .position = {280, 130}, .size = {150, 150}},
           kButton);
    Image& wheel = ui::image(root, "SteeringWheel",
                             {.anchor = {0, 0}, .position = {200, 170}, .size = {260, 260}},
                             Color::rgba8(40, 44, 56, 220));
    wheel.sceneObject().setActive(false);
    return root;
}

} // namespace content
