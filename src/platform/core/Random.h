#pragma once
// Seeded random numbers. Integer draws include both ends; float draws are uniform over the closed range.

#include <cstdint>
#include <random>

namespace bulwark {

class Random {
public:
    static void Seed(uint64_t seed) { Engine().seed(seed); }
    // Uniform integer in [a, b], both ends included; the ends may come in either order.
    static int Range(int a, int b) {
        if (b < a) std::swap(a, b);
        return std::uniform_int_distribution<int>(a, b)(Engine());
    }
    // Uniform float in [a, b].
    static float Range(float a, float b) {
        if (b < a) std::swap(a, b);
        if (a == b) return a;
        // Closed range: draw over [a, nextafter(b)) so b itself can come out.
        return std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1.0f))(Engine());
    }
    // Uniform float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Engine() {
        static std::mt19937_64 engine{0x5eedu};
        return engine;
    }
};

}  // namespace bulwark
