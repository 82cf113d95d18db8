/*
 * Turns the argument list into HostOptions in one pass, stopping at the first bad argument with a
 * message in error. Numbers go through two strict helpers that check range as well as syntax, so
 * the frame loop can rely on a positive frame rate and screen size. Checks that involve more than
 * one option wait until the pass is over, and the capture times are put in order last.
 */
#include "platform/host/host_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace narravel::platform {
namespace {

// The whole text must be consumed, so "12x", an empty string and a leading space or plus sign are
// all refused. On failure out keeps its old value.
bool ParseInt(std::string_view s, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseSeconds(std::string_view s, double& out) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan". NaN would slip past both range comparisons because
    // they are false for it, hence the separate finiteness test.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > 1e7) return false;
    out = v;
    return true;
}

} // namespace

std::string HostUsage() {
    return "usage: narravel-player [--headless] [--frames N] [--seconds T] [--capture DIR --at T1,T2,...]\n"
           "                       [--fps N] [--width W] [--height H] [--drama DIR] [--audio-out FILE.wav]\n";
}

std::string CaptureFileName(double time) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "frame_%.2f.png", time);
    return buf;
}

std::optional<HostOptions> ParseHostOptions(std::span<const char* const> args, std::string& error) {
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i] ? args[i] : "";
        // Takes the next argument as the current option's value and advances i, so the loop does
        // not go on to read that value as an option. When it fails, error is already set.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= args.size() || !args[i + 1]) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, 0, 1LL << 40, n)) return error = "--frames needs a whole number >= 0", std::nullopt;
            o.maxFrames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseSeconds(v, o.maxSeconds)) return error = "--seconds needs a time >= 0", std::nullopt;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, 1, 1000, n)) return error = "--fps needs a rate from 1 to 1000", std::nullopt;
            o.targetFrameRate = int(n);
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, 1, 16384, n))
                return error = std::string(a) + " needs a size from 1 to 16384", std::nullopt;
            (a == "--width" ? o.width : o.height) = int(n);
        } else if (a == "--capture") {
            if (!value(v)) return std::nullopt;
            o.captureDir = std::string(v);
        } else if (a == "--audio-out") {
            if (!value(v)) return std::nullopt;
            o.audioOut = std::string(v);
        } else if (a == "--drama") {
            if (!value(v)) return std::nullopt;
            o.dramaDir = std::string(v);
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            size_t start = 0;
            // The <= lets an empty last piece be seen and refused. For "0.5," the second round
            // starts at 4, equal to the size, and parses an empty string, which fails; for "1,2"
            // start ends at 4, past the size of 3, and the loop stops.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                if (comma == std::string_view::npos) comma = v.size();
                double t = 0;
                if (!ParseSeconds(v.substr(start, comma - start), t))
                    return error = "--at needs times >= 0 separated by commas", std::nullopt;
                // Times are appended, so a repeated --at adds to the earlier list.
                o.captureTimes.push_back(t);
                start = comma + 1;
            }
        } else {
            error = "unknown argument: " + std::string(a);
            return std::nullopt;
        }
    }
    // Checked after the loop so that --at may come before --capture.
    if (!o.captureTimes.empty() && o.captureDir.empty()) {
        error = "--at needs --capture DIR";
        return std::nullopt;
    }
    // Sorting has to come first because unique only removes equal neighbours. The host walks this
    // list with a cursor that only moves forward, so it depends on the ascending order.
    std::sort(o.captureTimes.begin(), o.captureTimes.end());
    o.captureTimes.erase(std::unique(o.captureTimes.begin(), o.captureTimes.end()), o.captureTimes.end());
    return o;
}

} // namespace narravel::platform
