// Math types of the runtime: vectors, quaternions, colours and matrices.
//
// The world is y-up and left-handed: x right, y up, z forward. A look rotation's right
// is up x forward. Euler angles are degrees, applied about z, then x, then y.
// glm does the arithmetic underneath; these small value types keep the conventions in one place.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit Vector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
    glm::vec3 glm() const { return {x, y, z}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    /// Angle between two directions in degrees.
    static float angle(Vector3 a, Vector3 b);
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

/// A rotation. Stored as (x, y, z, w); identity is (0, 0, 0, 1).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    glm::quat glm() const { return glm::quat(w, x, y, z); }

    static constexpr Quaternion identity() { return {}; }
    /// Rotation from Euler degrees, applied about z, then x, then y.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quaternion angleAxis(float deg, Vector3 axis);
    /// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    /// Angle between two rotations in degrees.
    static float angle(Quaternion a, Quaternion b);
    /// Rotates `from` towards `to` by at most `maxDeg` degrees.
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDeg);

    /// Euler degrees (each in 0..360) that give back this rotation with `euler`.
    Vector3 eulerAngles() const;
    Quaternion inverse() const;
    // The products are here, not in Math.cpp, so the long chains of them (a bone's world
    // rotation, the IK) are not a call each.
    Quaternion normalized() const { return Quaternion(glm::normalize(glm())); }

    Quaternion operator*(Quaternion o) const { return Quaternion(glm() * o.glm()); }
    Vector3 operator*(Vector3 v) const { return Vector3(glm() * v.glm()); }
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color lerp(Color a, Color b, float t);
    /// From 8-bit channels.
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Hue, saturation and value in 0..1.
    static Color hsv(float h, float s, float v, float a = 1);

    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

/// A rigid placement plus scale, as 4x4 column-major matrix.
struct Matrix4 {
    glm::mat4 m{1.0f};

    static Matrix4 trs(Vector3 t, Quaternion r, Vector3 s);
    Matrix4 inverse() const;
    Matrix4 operator*(const Matrix4& o) const { return {m * o.m}; }
    Vector3 multiplyPoint(Vector3 p) const;
    Vector3 multiplyVector(Vector3 v) const;
};

namespace math {
float clamp(float v, float lo, float hi);
float clamp01(float v);
float lerp(float a, float b, float t);
float lerpAngle(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
/// Shortest signed difference from angle a to angle b in degrees (-180..180].
float deltaAngle(float a, float b);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
bool approx(float a, float b, float eps = 1e-5f);
} // namespace math

std::string toString(Vector3 v);
std::string toString(Color c);

} // namespace engine
