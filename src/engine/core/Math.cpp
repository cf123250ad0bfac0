/*
 * Provides vector, quaternion, colour, matrix and scalar helpers, with glm doing the quaternion
 * and matrix work. Angles are taken and returned in degrees and turned into radians only inside.
 * eulerAngles() undoes euler() and depends on its rotation order, so the two must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-8f ? *this / m : Vector3{};
}

float Vector3::angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-12f)
        return 0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN; the clamp prevents that.
    return std::acos(math::clamp(dot(a, b) / d, -1, 1)) * kRad2Deg;
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    glm::quat qx = glm::angleAxis(xDeg * kDeg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(yDeg * kDeg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(zDeg * kDeg2Rad, glm::vec3(0, 0, 1));
    // z first, then x, then y.
    return Quaternion(qy * qx * qz);
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
    return Quaternion(glm::angleAxis(deg * kDeg2Rad, glm::normalize(axis.glm())));
}

// Builds an orthonormal basis and converts it. `up` is only a hint: the real up is recomputed from
// forward and right, so a tilted hint still gives a proper rotation.
Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f)
        return {};
    Vector3 r = Vector3::cross(up, f);
    // The replacement axis must not be parallel to forward either, so a nearly vertical forward
    // uses right() instead of up().
    if (r.sqrMagnitude() < 1e-12f) // forward parallel to up: pick any right
        r = Vector3::cross(std::abs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f);
    r = r.normalized();
    Vector3 u = Vector3::cross(f, r);
    glm::mat3 m(r.glm(), u.glm(), f.glm()); // columns: right, up, forward
    return Quaternion(glm::normalize(glm::quat_cast(m)));
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return Quaternion(glm::slerp(a.glm(), b.glm(), math::clamp01(t)));
}

// Both vectors must be non-zero, as they are normalised first.
Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    glm::vec3 f = glm::normalize(from.glm());
    glm::vec3 t = glm::normalize(to.glm());
    float d = glm::dot(f, t);
    // For opposite vectors the general formula below shrinks to zero length, so this makes a half
    // turn about any perpendicular axis. Crossing with x fails when f lies along x, hence the
    // second try with y.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(glm::vec3(0, 1, 0), f);
        return Quaternion(glm::angleAxis(kPi, glm::normalize(axis)));
    }
    glm::vec3 axis = glm::cross(f, t);
    // Normalising (1 + cos, cross) gives the half-angle quaternion directly. From x to y: d is 0
    // and the axis is (0,0,1), giving 90 degrees about z.
    glm::quat q(1.0f + d, axis.x, axis.y, axis.z);
    return Quaternion(glm::normalize(q));
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDeg) {
    float a = angle(from, to);
    // Avoids dividing by zero below and lands exactly on the target. Otherwise, 90 degrees apart
    // with maxDeg 30 gives a slerp factor of one third.
    if (a < 1e-4f)
        return to;
    return slerp(from, to, std::min(1.0f, maxDeg / a));
}

// Maps into 0 up to 360, e.g. -90 to 270. Values a hair under 360 are rounding noise around zero
// and become 0.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0)
        r += 360.0f;
    if (r >= 359.9999f)
        r = 0;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    glm::mat3 m = glm::mat3_cast(glm::normalize(glm()));
    // glm stores columns first, so this swaps the indices to read as row, column.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = -at(1, 2);
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else { // looking straight up or down: fold z into y
        // Here only the combination of y and z can be recovered: euler(90, 30, 10) comes back as
        // (90, 20, 0), the same rotation.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion Quaternion::inverse() const {
    return Quaternion(glm::inverse(glm()));
}

Color Color::lerp(Color a, Color b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Hue is in turns and wraps, so -0.25 equals 0.75. For h 0.5 with s and v at 1, hp is 3 and xx is
// 1, so green and blue are 1: cyan.
Color Color::hsv(float h, float s, float v, float a) {
    h = h - std::floor(h);
    float c = v * s;
    float hp = h * 6.0f;
    float xx = c * (1 - std::abs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    // A tiny negative hue can round to exactly 1 after wrapping, making hp 6; the modulo sends it
    // back to red.
    switch (static_cast<int>(hp) % 6) {
    case 0:
        r = c, g = xx;
        break;
    case 1:
        r = xx, g = c;
        break;
    case 2:
        g = c, b = xx;
        break;
    case 3:
        g = xx, b = c;
        break;
    case 4:
        r = xx, b = c;
        break;
    default:
        r = c, b = xx;
        break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, a};
}

Matrix4 Matrix4::trs(Vector3 t, Quaternion r, Vector3 s) {
    // Applied right to left: scale, then rotate, then translate.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.glm()) * glm::mat4_cast(r.glm()) *
                  glm::scale(glm::mat4(1.0f), s.glm());
    return {m};
}

Matrix4 Matrix4::inverse() const {
    return {glm::inverse(m)};
}
Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    glm::vec4 r = m * glm::vec4(p.glm(), 1.0f);
    return {r.x, r.y, r.z};
}
Vector3 Matrix4::multiplyVector(Vector3 v) const {
    // With w at 0 the translation has no effect, unlike in multiplyPoint().
    glm::vec4 r = m * glm::vec4(v.glm(), 0.0f);
    return {r.x, r.y, r.z};
}

namespace math {
float clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
float clamp01(float v) {
    return clamp(v, 0, 1);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
// Shortest signed turn, above -180 and up to 180: from 350 to 10 is -340, corrected to 20.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 gives 360.
float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Critically damped spring step. The caller keeps `velocity` between calls, one per smoothed
// value; e approximates exp(-x). With dt 0 both value and velocity stay unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}
bool approx(float a, float b, float eps) {
    return std::abs(a - b) <= eps;
}
} // namespace math

std::string toString(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return buf;
}

std::string toString(Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

} // namespace engine
