#pragma once

// How a benchmark reports its figures. A target line ends with its target and "met" or
// "not met"; every figure, with or without a target, is also appended as one JSON object
// a line to the file named by QMPRINT_BENCH_RESULTS when that is set, so that `./run bench`
// can sum the targets up and compare a run with an older one.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

/// Whether a figure must stay under or over its bound.
enum class TGoal { AtMost, AtLeast };

/// The bound a figure is judged by.
struct TTarget {
    double bound = 0;            ///< the figure's limit
    TGoal goal = TGoal::AtMost;  ///< which side of the limit is good

    /// Whether `value` is on the good side of the bound (the bound itself included).
    bool Met(double value) const { return goal == TGoal::AtMost ? value <= bound : value >= bound; }
};

/// A target a figure must not exceed.
inline TTarget AtMost(double bound)
{
    return {bound, TGoal::AtMost};
}

/// A target a figure must reach.
inline TTarget AtLeast(double bound)
{
    return {bound, TGoal::AtLeast};
}

/// The median of the runs (the upper one of an even count); 0 when there are none.
inline double Median(std::vector<double> runs)
{
    if (runs.empty())
        return 0;
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

namespace detail {

inline std::string Json(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

inline std::string Json(double v)
{
    if (!std::isfinite(v))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

inline std::string Quantity(double v, const std::string& unit)
{
    char text[48];
    if (unit == "s")
        std::snprintf(text, sizeof text, "%.3f s", v);
    else if (unit == "ms")
        std::snprintf(text, sizeof text, "%.2f ms", v);
    else if (unit.empty())
        std::snprintf(text, sizeof text, "%.4g", v);
    else
        std::snprintf(text, sizeof text, "%.1f %s", v, unit.c_str());
    return text;
}

inline std::string TargetText(const TTarget& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %.4g", t.goal == TGoal::AtMost ? "at most" : "at least", t.bound);
    return text;
}

// One record of the results file; `fields` are already JSON members.
inline void Record(const std::string& fields)
{
    const char* path = std::getenv("QMPRINT_BENCH_RESULTS");
    if (!path || !*path)
        return;
    if (FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "{\"bench\":%s,%s}\n", Json(program_invocation_short_name).c_str(), fields.c_str());
        std::fclose(out);
    }
}

}  // namespace detail

/// A ratio of our side to a peer's on the same work, judged by `target`. Prints
/// "NAME: ratio R (ours A, peer B) against PEER; target at most T: met" and records it;
/// returns whether the target is met.
inline bool Ratio(const std::string& name, double ours, double peer, const std::string& unit,
    const std::string& against, TTarget target)
{
    const double ratio = peer > 0 ? ours / peer : INFINITY;
    const bool met = target.Met(ratio);
    std::printf("%s: ratio %.2f (ours %s, peer %s) against %s; target %s: %s\n", name.c_str(), ratio,
        detail::Quantity(ours, unit).c_str(), detail::Quantity(peer, unit).c_str(), against.c_str(),
        detail::TargetText(target).c_str(), met ? "met" : "not met");
    std::fflush(stdout);
    detail::Record("\"name\":" + detail::Json(name) + ",\"value\":" + detail::Json(ratio)
        + ",\"ours\":" + detail::Json(ours) + ",\"peer\":" + detail::Json(peer) + ",\"unit\":" + detail::Json(unit)
        + ",\"against\":" + detail::Json(against) + ",\"target\":" + detail::Json(target.bound)
        + ",\"goal\":" + detail::Json(std::string(target.goal == TGoal::AtMost ? "at most" : "at least"))
        + ",\"met\":" + (met ? "true" : "false"));
    return met;
}

/// A figure of our side alone judged by a bound of its own (a peak memory, bytes a page).
/// Prints "NAME: VALUE WHAT; target at most T: met" and records it; returns whether met.
inline bool Bound(
    const std::string& name, double value, const std::string& unit, const std::string& what, TTarget target)
{
    const bool met = target.Met(value);
    std::printf("%s: %s %s; target %s: %s\n", name.c_str(), detail::Quantity(value, unit).c_str(), what.c_str(),
        detail::TargetText(target).c_str(), met ? "met" : "not met");
    std::fflush(stdout);
    detail::Record("\"name\":" + detail::Json(name) + ",\"value\":" + detail::Json(value) + ",\"unit\":"
        + detail::Json(unit) + ",\"what\":" + detail::Json(what) + ",\"target\":" + detail::Json(target.bound)
        + ",\"goal\":" + detail::Json(std::string(target.goal == TGoal::AtMost ? "at most" : "at least"))
        + ",\"met\":" + (met ? "true" : "false"));
    return met;
}

/// A figure with no target (a side's time, a file's size), recorded for later comparison;
/// the caller prints it as it sees fit.
inline void Figure(const std::string& name, double value, const std::string& unit)
{
    detail::Record(
        "\"name\":" + detail::Json(name) + ",\"value\":" + detail::Json(value) + ",\"unit\":" + detail::Json(unit));
}

}  // namespace bench
