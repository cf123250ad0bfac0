/*
 * Turns frame times into a quality level with two opposing timers, one for time over budget and
 * one for time with room. Each clears the other, so only an unbroken stretch moves the level, one
 * step at a time.
 */
#include "engine/render/RenderQuality.h"

namespace engine {

void QualityGovernor::reset() {
    *this = QualityGovernor(budget_);
}

RenderQuality QualityGovernor::update(float interval, float busy) {
    if (!(interval > 0) || interval > kHitchSeconds)
        return level_;
    sinceDown_ += interval;
    // A little slack over the budget: a frame that just makes it is not over it.
    if (interval > budget_ * 1.15f || busy > budget_) {
        over_ += interval;
        room_ = 0;
    } else if (busy < budget_ * kRoomShare) {
        room_ += interval;
        over_ = 0;
    } else {
        // Between the two limits, such as 12 ms busy at a 60 Hz budget, both stretches end and the
        // level holds.
        over_ = 0;
        room_ = 0;
    }
    if (over_ >= kDownAfter && level_ != RenderQuality::Low) {
        steppedDown_ = true;
        level_ = static_cast<RenderQuality>(static_cast<int>(level_) - 1);
        over_ = room_ = sinceDown_ = 0;
    } else if (room_ >= kUpAfter && level_ != RenderQuality::High &&
               (!steppedDown_ || sinceDown_ >= kRetryAfter)) {
        level_ = static_cast<RenderQuality>(static_cast<int>(level_) + 1);
        over_ = room_ = 0;
    }
    return level_;
}

} // namespace engine
