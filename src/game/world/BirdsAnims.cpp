/*
 * Runs as a small polling state machine: onUpdate reads the walker's enabled flag and progress and
 * turns them into the animator's bools. The enabled flag picks between flying and resting at the
 * pose that onCreate recorded. The progress check comes second on purpose, since it overrides the
 * Fly value just set. Control flows back to the walker in one place, where the rest timer runs out
 * and enables it again.
 */
#include "game/world/BirdsAnims.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "game/world/BezierSpline.h"
#include "game/world/SplineWalker.h"

namespace game {

using namespace engine;

void BirdsAnims::onCreate() {
    startPosition = transform().position();
    startRotation = transform().eulerAngles();
}

void BirdsAnims::onStart() {
    birdAnimator = sceneObject().getComponent<Animator>();
    bezierSpline = sceneObject().getComponent<BezierSpline>();
}

void BirdsAnims::setFlags(Animator& a, bool idle, bool fly) {
    a.setBool("Idle", idle);
    a.setBool("Fly", fly);
}

void BirdsAnims::onUpdate() {
    SplineWalker* walker = splineWalker.get();
    Animator* a = birdAnimator.get();
    if (!walker || !a)
        return;
    if (walker->enabled()) {
        setFlags(*a, false, true);
    } else {
        transform().setPosition(startPosition);
        transform().setRotation(Quaternion::euler(startRotation));
        a->setSpeed(0.75f);
        setFlags(*a, true, false);
        startFlyingAgainTimer += runtime().time().deltaTime();
        // The comparison is strict: with 0.25 s frames and a wait of 5, the 20th resting frame
        // reaches exactly 5 and still waits, and the 21st takes off.
        if (startFlyingAgainTimer > againFlyingTime) {
            walker->setEnabled(true);
            startFlyingAgainTimer = 0;
            setFlags(*a, false, true);
            a->setBool("TakeOff", false);
            a->setBool("Glide", false);
        }
    }
    // The end of the path: a glide in, then the landing.
    const float progress = walker->progress;
    // Tested from the higher bound down, so 0.98 lands and 0.93 glides; with the order swapped,
    // 0.98 would glide too.
    if (progress > 0.97f) {
        a->setBool("Fly", false);
        a->setBool("TakeOff", true);
        a->setBool("Glide", false);
    } else if (progress > 0.91f) {
        a->setBool("TakeOff", false);
        a->setBool("Glide", true);
        a->setBool("Fly", false);
    }
}

void BirdsAnims::describe(FieldList& f) {
    f.add("splineWalker", splineWalker);
    f.add("birdAnimator", birdAnimator);
    f.add("startPosition", startPosition);
    f.add("startRotation", startRotation);
    f.add("bezierSpline", bezierSpline);
    f.add("startFlyingAgainTimer", startFlyingAgainTimer);
    f.add("againFlyingTime", againFlyingTime);
}

} // namespace game
