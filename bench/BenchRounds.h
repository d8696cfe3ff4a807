// What the benchmark programs share: short timed rounds, ours and the
// reference taking turns so that both meet the same load of the machine, and
// the build's narrow strings made wide.  Header only and free of Windows, so
// that the native builds of a benchmark take it too.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace bench {

inline std::wstring Widen(const std::string& S)
{
    return std::wstring(S.begin(), S.end());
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

// A and B run once each to warm up, then take turns for Rounds rounds of
// Seconds; each keeps its best round.
inline void TakeTurns(const std::function<void()>& A, const std::function<void()>& B, double& BestA, double& BestB,
                      int Rounds, double Seconds)
{
    A();
    B();
    BestA = BestB = 0;
    for (int i = 0; i < Rounds; ++i) {
        BestA = std::max(BestA, Round(A, Seconds));
        BestB = std::max(BestB, Round(B, Seconds));
    }
}

} // namespace bench
