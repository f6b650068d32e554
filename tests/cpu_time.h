#pragma once

#include <sys/resource.h>

// The processor time this process has used so far, in seconds: what a busy
// loop would show where the wall clock cannot.
inline double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
