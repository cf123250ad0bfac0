// How much the renderer spends on a frame. High is the full picture: per-pixel light on smooth
// meshes, the sun's shadow map with one filtered lookup. Medium keeps the shadows at half the
// map's resolution, lights and fogs per vertex and samples textures from one mip level. Low draws
// no shadow map (a soft blob under each car and character instead), lights per vertex and draws the
// 3D picture at 0.7 of the screen, scaled up under the UI.
#pragma once

namespace engine {

enum class RenderQuality { Low, Medium, High };

/// Steps the quality down when frames stay over their budget, and back up when they have had
/// room for a while. Fed one frame at a time; pure (no clock of its own).
class QualityGovernor {
public:
    /// Frames longer than this are hitches (a load, a screenshot, a paused window): not counted.
    static constexpr float kHitchSeconds = 0.25f;
    /// Over budget this long steps down...
    static constexpr float kDownAfter = 3.0f;
    /// ...with room this long steps up, but never sooner than kRetryAfter after a step down,
    /// so a level that does not fit is not retried every few seconds.
    static constexpr float kUpAfter = 5.0f;
    static constexpr float kRetryAfter = 30.0f;
    /// A frame "has room" when its busy time is under this share of the budget.
    static constexpr float kRoomShare = 0.6f;

    explicit QualityGovernor(float budgetSeconds = 1.0f / 60.0f) : budget_(budgetSeconds) {}

    /// Starts again at High.
    void reset();
    /// One frame: `intervalSeconds` from the previous frame's start (what the player sees,
    /// vsync included) and `busySeconds` of it spent working (without waiting for vsync).
    /// Returns the level for the next frame.
    RenderQuality update(float intervalSeconds, float busySeconds);
    RenderQuality level() const { return level_; }

private:
    float budget_;
    RenderQuality level_ = RenderQuality::High;
    float over_ = 0, room_ = 0, sinceDown_ = 0;
    bool steppedDown_ = false;
};

} // namespace engine
