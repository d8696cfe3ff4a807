// What the benchmark programs share: short timed rounds, ours and the
// references taking turns so that all meet the same load of the machine, and
// the build's narrow strings made wide.  Header only and free of Windows, so
// that the native builds of a benchmark take it too.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline std::wstring Widen(const std::string& S)
{
    return std::wstring(S.begin(), S.end());
}

// Seconds on a steady clock.
inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs per second of one round of at least Seconds.
inline double Round(const std::function<void()>& Run, double Seconds)
{
    using clock = std::chrono::steady_clock;
    int n = 0;
    const auto t0 = clock::now();
    double elapsed;
    do {
        Run();
        ++n;
        elapsed = std::chrono::duration<double>(clock::now() - t0).count();
    } while (elapsed < Seconds);
    return n / elapsed;
}

// Each of Runs runs once to warm up, then they take turns for Rounds rounds
// of Seconds; the best round of each, in runs per second.
inline std::vector<double> TakeTurns(const std::vector<std::function<void()>>& Runs, int Rounds, double Seconds)
{
    for (const auto& run : Runs)
        run();
    std::vector<double> best(Runs.size(), 0.0);
    for (int i = 0; i < Rounds; ++i)
        for (std::size_t k = 0; k < Runs.size(); ++k)
            best[k] = std::max(best[k], Round(Runs[k], Seconds));
    return best;
}

// The same for two, ours (A) and the reference (B).
inline void TakeTurns(const std::function<void()>& A, const std::function<void()>& B, double& BestA, double& BestB,
                      int Rounds, double Seconds)
{
    const std::vector<double> best = TakeTurns({A, B}, Rounds, Seconds);
    BestA = best[0];
    BestB = best[1];
}

} // namespace bench
