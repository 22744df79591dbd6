// The console report of a benchmark that measures our code beside a peer or
// a floor: after the usual table, one line per case with our time over the
// other's, so below 1 means ours is faster. Benchmarks are named
// "SUBJECT/CASE"; with repetitions the medians are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string ours, std::string other) : m_ours(std::move(ours)), m_other(std::move(other)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& name = run.run_name.function_name;
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            Timing& timing = m_times[name.substr(slash + 1)][name.substr(0, slash)];
            if (median || !timing.median) timing = Timing{run.GetAdjustedRealTime(), median};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, times] : m_times) {
            const auto ours = times.find(m_ours);
            const auto other = times.find(m_other);
            if (ours == times.end() || other == times.end() || other->second.time <= 0) continue;
            std::printf("%-16s %s / %s time ratio: %.2f\n", name.c_str(), m_ours.c_str(), m_other.c_str(),
                        ours->second.time / other->second.time);
        }
    }

private:
    struct Timing {
        double time = 0;
        bool median = false;
    };
    std::string m_ours;
    std::string m_other;
    std::map<std::string, std::map<std::string, Timing>> m_times;
};

}  // namespace bench_support
