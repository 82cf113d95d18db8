/*
 * Evaluates animation curves at a given time. Both samplers find the last key at or before the
 * time by binary search, so key times must be sorted, and then hold, interpolate linearly or solve
 * a Bezier segment. Sample writes channel values; DeformKey gives the position between two keys.
 */
#include <algorithm>

#include "platform/skeletal/spine/spine_animation_data.h"

namespace narravel::platform::spine {

namespace {

float CubicAt(float p0, float p1, float p2, float p3, float s) {
    float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// The value of a Bezier segment at a time: the curve parameter is found by bisection on the time
// polynomial (control times are kept inside the segment, so it is monotonic).
float BezierValue(float time, float t0, float v0, float t1, float v1, const float* c) {
    // Limits just the control times; control values stay free, so a curve may overshoot its end
    // values.
    float c1t = std::clamp(c[0], t0, t1), c2t = std::clamp(c[2], t0, t1);
    float lo = 0, hi = 1;
    // Each pass halves the interval, so 22 passes narrow the parameter to about 1 in 4 million.
    for (int i = 0; i < 22; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (CubicAt(t0, c1t, c2t, t1, mid) < time)
            lo = mid;
        else
            hi = mid;
    }
    return CubicAt(v0, c[1], c[3], v1, (lo + hi) * 0.5f);
}

} // namespace

// Returns the key in force, or -1 before the first key or without keys. Output is written in those
// cases too: the first key's values, or zeros.
int CurveTimeline::Sample(float time, float* out) const {
    const int n = KeyCount();
    if (n == 0) {
        for (int c = 0; c < channels; ++c)
            out[c] = 0;
        return -1;
    }
    if (time < times[0]) {
        for (int c = 0; c < channels; ++c)
            out[c] = values[size_t(c)];
        return -1;
    }
    // The last key at or before the time.
    int key = int(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float* a = &values[size_t(key * channels)];
    if (key >= n - 1 || curves[size_t(key)] == CurveType::Stepped) {
        for (int c = 0; c < channels; ++c)
            out[c] = a[c];
        return key;
    }
    const float* b = a + channels;
    float t0 = times[size_t(key)], t1 = times[size_t(key + 1)];
    if (curves[size_t(key)] == CurveType::Linear || t1 <= t0) {
        float p = t1 > t0 ? (time - t0) / (t1 - t0) : 0;
        for (int c = 0; c < channels; ++c)
            out[c] = a[c] + (b[c] - a[c]) * p;
        return key;
    }
    // Four floats per channel and key: with 2 channels, key 3 starts at 24.
    const float* bz = &bezier[size_t((key * channels) * 4)];
    for (int c = 0; c < channels; ++c)
        out[c] = BezierValue(time, t0, a[c], t1, b[c], bz + c * 4);
    return key;
}

int CurveTimeline::DeformKey(float time, float& fraction) const {
    fraction = 0;
    const int n = KeyCount();
    if (n == 0 || time < times[0]) return -1;
    int key = int(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    if (key >= n - 1 || curves[size_t(key)] == CurveType::Stepped) return key;
    float t0 = times[size_t(key)], t1 = times[size_t(key + 1)];
    if (t1 <= t0) return key;
    if (curves[size_t(key)] == CurveType::Linear)
        fraction = (time - t0) / (t1 - t0);
    else
        fraction = BezierValue(time, t0, 0, t1, 1, &bezier[size_t(key) * 4]);
    return key;
}

} // namespace narravel::platform::spine
