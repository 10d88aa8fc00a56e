/*
 * Supplies the value types and scalar helpers for positions, rotations, colours and matrices, with
 * no shared state and no required order of calls. Rotations are built from vectors by the Quat
 * factories, then applied through the Quat operators or baked into a matrix by Mat4::TRS. Mat4
 * treats points as column vectors, so in a product of quaternions or of matrices the right-hand
 * factor acts first. Normalising a near-zero vector gives zero and normalising a near-zero
 * quaternion gives identity, while the plain division operators have no such guard.
 */
#pragma once
// Small vector, quaternion, colour and matrix types shared by every engine subsystem.
// Conventions: left-handed, y up, z forward (a scene authored for a touch-screen engine reads the same here).
// Angles in public APIs are degrees; Euler angles apply z, then x, then y.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bulwark {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Compared with lengths, not squared lengths. The literal thresholds used next to SqrLength()
// below are on the squared scale and can't be swapped for this one.
constexpr float kEpsilon = 1e-5f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector of length 1e-5 or less becomes zero rather than a direction made of rounding
        // noise, so callers can get a result that is not unit length.
        return l > kEpsilon ? *this / l : Vec2{};
    }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped here, unlike in Vec3::Lerp: between x = 0 and x = 10, t = 1.5 gives 15,
    // where the Vec3 version stops at 10.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // No range check: an index other than 0 or 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        // A NaN length fails this comparison too, so a vector holding NaN comes back as zero.
        return l > kEpsilon ? *this / l : Vec3{};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments flips the sign. Here Cross(Right, Up) is Forward
    // and Cross(Up, Forward) is Right, which LookRotation relies on.
    static Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        // Returning the target itself lets repeated calls arrive exactly instead of stepping past
        // it: from 0 to 10 with step 3 gives 3, 6, 9, 10. The second test keeps the division below
        // away from a near-zero length when maxStep is zero or negative.
        if (l <= maxStep || l < kEpsilon) return to;
        return from + d / l * maxStep;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(const Vec3& a, const Vec3& b) {
        float d = std::sqrt(a.SqrLength() * b.SqrLength());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN, hence the clamp.
        return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
    }
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
        float s = n.SqrLength();
        if (s < 1e-12f) return v;
        // Dividing by the squared length means n need not be unit: v = (1, 2, 3) with n = (0, 2,
        // 0) gives 4 / 4 = 1, so n is subtracted once, leaving (1, 0, 3).
        return v - n * (Dot(v, n) / s);
    }
    static Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
        float l = v.Length();
        // The l > 0 test matters only for a negative maxLength, where a zero vector would
        // otherwise divide by zero.
        return l > maxLength && l > 0 ? v * (maxLength / l) : v;
    }
};
inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the colour channels and nothing is clamped, so White() * 0.5f is
    // half-transparent grey and sums may exceed 1.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// x, y, z hold the axis times the sine of half the angle, and w holds the cosine of half the
// angle. Rotating a vector and Mat4::TRS assume unit length and don't normalise. A quaternion and
// its negation are the same rotation yet compare unequal with ==, so compare rotations with
// Angle().
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // (a * b) * v equals a * (b * v): b turns the vector first. Swapping the factors generally
    // gives a different rotation.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(const Vec3& v) const {
        // v' = q v q^-1, expanded.
        Vec3 u{x, y, z};
        // Needs a unit quaternion, since nothing divides by the norm. For 90 degrees about up and
        // v = Forward, t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last cross product adds
        // (0, 0, -1), giving Right.
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    Quat Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        // n is the squared length here, while Normalized() compares the length itself with the
        // same number. Dividing by n makes the inverse right for non-unit quaternions as well.
        if (n < 1e-12f) return Identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return Identity();
        return {x / n, y / n, z / n, w / n};
    }
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quat AngleAxis(float degrees, const Vec3& axis) {
        Vec3 n = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation by z, then x, then y (degrees).
    static Quat Euler(float ex, float ey, float ez) {
        // The rightmost factor acts first, which yields the z, x, y order. The formulas in
        // EulerAngles() are derived from this product, so the two must change together.
        return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
    }
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360), inverse of Euler().
    Vec3 EulerAngles() const {
        Quat q = Normalized();
        // The sine of the x angle, read from one element of the rotation matrix. asin limits x to
        // -90..90 before wrapping, so Euler(100, 0, 0) reads back as about (80, 180, 180): other
        // numbers, same rotation.
        float sinX = 2.0f * (q.w * q.x - q.y * q.z);
        sinX = std::clamp(sinX, -1.0f, 1.0f);
        float ax = std::asin(sinX);
        float ay = 0, az = 0;
        // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis
        // and can't be told apart. The else branch leaves z at 0 and puts the whole turn into y:
        // Euler(90, 30, 10) reads back as about (90, 20, 0).
        if (std::fabs(sinX) < 0.9999f) {
            ay = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
            az = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
        } else {
            ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        }
        auto wrap = [](float deg) {
            float r = std::fmod(deg, 360.0f);
            if (r < 0) r += 360.0f;
            // A tiny negative angle plus 360 can round to 360 itself, outside the promised range.
            // Snapping to 0 also stops an angle of almost zero from reading as 359.9999.
            if (r >= 360.0f - 1e-4f) r = 0;
            return r;
        };
        return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
    }
    // Rotation whose forward (z) axis points along `forward`, with `up` as the up hint.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up()) {
        Vec3 f = forward.Normalized();
        if (f.SqrLength() < 1e-12f) return Identity();
        Vec3 r = Vec3::Cross(up, f);
        // `up` is parallel to `forward`, or nearly so, and gives no sideways direction. Right
        // replaces it unless `forward` itself lies mostly along x, in which case Forward does, so
        // the new cross product can't vanish.
        if (r.SqrLength() < 1e-10f)
            r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        r = r.Normalized();
        Vec3 u = Vec3::Cross(f, r);
        // Rotation matrix columns r, u, f to quaternion.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float trace = m00 + m11 + m22;
        Quat q;
        // Each branch computes one component directly and divides by s, four times that component,
        // so the branches pick one that is far from zero. A half turn about up has trace -1, which
        // would make s zero here; it takes the m11 branch instead, with s = 4 and y = 1.
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }
    static Quat Slerp(const Quat& a, Quat b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        float d = Dot(a, b);
        // Negating b keeps its rotation but picks the shorter arc. Without this, two orientations
        // 10 degrees apart could blend the long way round, through 350.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // With rotations less than about 3.6 degrees apart, sin(th) nears zero and the weights
        // below lose precision, so a straight blend, renormalised, takes over.
        if (d > 0.9995f) {
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t}
                .Normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        // Unit inputs give a unit result, so this path doesn't renormalise. For rotations 90
        // degrees apart th is 45 degrees, and t = 0.5 weights both sides by 0.383 / 0.707 = 0.541.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quat Lerp(const Quat& a, const Quat& b, float t) { return Slerp(a, b, t); }
    static float Angle(const Quat& a, const Quat& b) {
        // The dot product is the cosine of half the angle, hence the doubling below. Its absolute
        // value treats q and -q as equal and keeps the result within 0..180. Differences under
        // about 0.16 degrees read as 0.
        float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
    }
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
        float angle = Angle(from, to);
        // Because Angle() reports very small differences as 0, the last fraction of a degree snaps
        // to the target whatever maxDegrees is.
        if (angle < 1e-4f) return to;
        return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
    }
    static Quat FromToRotation(const Vec3& from, const Vec3& to) {
        Vec3 a = from.Normalized(), b = to.Normalized();
        float d = Vec3::Dot(a, b);
        if (d > 0.999999f) return Identity();
        // Opposite directions leave a zero cross product and 1 + d near zero, so no axis follows
        // from them. Any axis perpendicular to `a` works for a half turn; Up replaces Right when
        // `a` lies along x.
        if (d < -0.999999f) {
            Vec3 axis = Vec3::Cross(Vec3::Right(), a);
            if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vec3 c = Vec3::Cross(a, b);
        // The cross product has length sin and w is 1 + cos, which after normalising are the sine
        // and cosine of half the angle, without any trigonometric call. A zero input vector ends
        // up here as identity.
        return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
    }
};

// Column-major 4x4 matrix (OpenGL layout): m[column * 4 + row].
struct Mat4 {
    // Starts as identity, and TRS and Orthographic depend on that for the elements they don't
    // write, such as the bottom row 0, 0, 0, 1.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    // Arguments are row then column although storage runs by column: the translation At(0, 3) is
    // m[12].
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += At(rr, k) * o.At(k, c);
                r.At(rr, c) = s;
            }
        return r;
    }
    Vec3 MultiplyPoint(const Vec3& p) const {
        float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        // Affine matrices give w = 1 and skip the division. With w near zero the undivided values
        // are returned, as for a point at z = 0 under Perspective.
        if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    // Leaves out the translation column and the w division, so it suits directions and offsets.
    // Scale still applies, so a unit vector may not stay unit.
    Vec3 MultiplyVector(const Vec3& v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }
    // Equals translation * rotation * scale: scaling each rotation column makes the scale act
    // first. With scale 2, 90 degrees about up and t = (0, 5, 0), the point (1, 0, 0) becomes (2,
    // 0, 0), then (0, 0, -2), then (0, 5, -2). q must be unit length.
    static Mat4 TRS(const Vec3& t, const Quat& q, const Vec3& s) {
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.At(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.At(1, 0) = (2 * (xy + wz)) * s.x;
        r.At(2, 0) = (2 * (xz - wy)) * s.x;
        r.At(0, 1) = (2 * (xy - wz)) * s.y;
        r.At(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.At(2, 1) = (2 * (yz + wx)) * s.y;
        r.At(0, 2) = (2 * (xz + wy)) * s.z;
        r.At(1, 2) = (2 * (yz - wx)) * s.z;
        r.At(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    // Left-handed perspective projection to OpenGL clip space (camera looks along +z).
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        // Clears the identity default; a leftover 1 at (3, 3) would make w equal z + 1 instead of
        // z.
        for (float& v : r.m)
            v = 0;
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        // Together with the next two lines this maps zNear to -1 and zFar to 1 after division by w
        // = z. With near 1 and far 3 the terms are 2 and -3: z = 1 gives -1 / 1 and z = 3 gives 3
        // / 3. The planes must differ.
        r.At(2, 2) = (zFar + zNear) / (zFar - zNear);
        r.At(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
        r.At(3, 2) = 1.0f;
        return r;
    }
    static Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
        Mat4 r;
        // Scale and offset map each range onto -1..1: for left 0 and right 10, x = 10 gives 0.2 *
        // 10 - 1 = 1. Each pair of bounds must differ, or this divides by zero.
        r.At(0, 0) = 2.0f / (right - left);
        r.At(1, 1) = 2.0f / (top - bottom);
        r.At(2, 2) = 2.0f / (zFar - zNear);
        r.At(0, 3) = -(right + left) / (right - left);
        r.At(1, 3) = -(top + bottom) / (top - bottom);
        r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }
    Mat4 Inverse() const;
};

// A half-line from a point, as cameras hand it to physics casts (ScreenPointToRay).
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length
    Ray() = default;
    // Normalising here makes the distance in GetPoint a true length. Assigning `direction`
    // directly bypasses it, and a zero direction stays zero, so GetPoint then returns the origin.
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(d.Normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace math {
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Equal ends give 0 instead of a division by zero. Descending ranges work: InverseLerp(10, 0,
    // 2.5) is -7.5 / -10 = 0.75.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float MoveTowards(float a, float b, float maxStep) {
    if (std::fabs(b - a) <= maxStep) return b;
    return a + (b > a ? maxStep : -maxStep);
}
// Shortest difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 it
    // gives -340, then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
inline float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float Repeat(float t, float length) {
    // floor rather than truncation makes negative t wrap upward: Repeat(-1, 3) is -1 + 3 = 2. The
    // clamp absorbs rounding, so the result can equal length. length must be above zero.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never drops below 1e-6: about 0.001 for
    // values near 1000, and 1e-6 around zero, where a purely relative test would fail.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace math

}  // namespace bulwark
