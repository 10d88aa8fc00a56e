#pragma once
// CPU time of the whole process, every thread (the software rasteriser's workers too). On a shared
// machine a frame's wall time includes waiting for the cores; its CPU time spread over the two cores a
// benchmark is pinned to is what the frame costs on two cores of its own.

#include <sys/resource.h>

namespace bulwark::bench {

inline double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bulwark::bench
