/*
 * Moves a car between its two lanes with a slide tween whose start and end callbacks both call the
 * same tilt toggle. The first call leans the car and the second levels it, so the calls must stay
 * paired. lrSign, fixed at creation from the side the car stands on, mirrors the lean.
 */
#include "game/minigame/Car.h"

#include "engine/anim/Tweener.h"
#include "engine/core/Log.h"
#include "engine/core/Words.h"

namespace game::minigame {

namespace {

void logX(float x) {
    engine::log::info(engine::shortestText(x));
}

} // namespace

void Car::onCreate() {
    // The sign of 0 counts as positive, so a car at x 0 leans like one on the right.
    lrSign = transform().position().x >= 0 ? -1.0f : 1.0f;
}

void Car::ChangeLane() {
    const float x = transform().position().x;
    logX(x);
    // An exact float match: the lane values must equal the resting x, and a car part-way through a
    // slide matches neither lane.
    if (x == leftLane) {
        engine::log::info("asdasd");
        engine::Tweener::moveX(transform(), rightLane, moveInterval)
            .onStart([this] { RotateCarRight(); })
            .onComplete([this] { RotateCarRight(); });
    } else if (x == rightLane) {
        engine::Tweener::moveX(transform(), leftLane, moveInterval)
            .onStart([this] { RotateCarLeft(); })
            .onComplete([this] { RotateCarLeft(); });
    }
}

void Car::RotateCarLeft() {
    const float angle = rotateLeft ? 0.0f : rotationDegree * lrSign;
    engine::Tweener::rotate(transform(), {0, 0, angle}, rotationInterval);
    rotateLeft = !rotateLeft;
}

void Car::RotateCarRight() {
    // With rotationDegree 25 and lrSign 1 the first call turns to -25 and the second to 0; with
    // lrSign -1 the lean is +25.
    const float angle = rotateRight ? 0.0f : -(rotationDegree * lrSign);
    engine::Tweener::rotate(transform(), {0, 0, angle}, rotationInterval);
    rotateRight = !rotateRight;
}

void Car::describe(engine::FieldList& f) {
    f.add("leftLane", leftLane);
    f.add("rightLane", rightLane);
    f.add("rotationInterval", rotationInterval);
    f.add("moveInterval", moveInterval);
    f.add("rotationDegree", rotationDegree);
    f.add("rotateRight", rotateRight);
    f.add("rotateLeft", rotateLeft);
    f.add("lrSign", lrSign);
}

} // namespace game::minigame
