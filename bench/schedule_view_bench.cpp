// BuildScheduleView on a full (366-item) code page 932 schedule, beside a floor measured in the
// same run: reading the same file's bytes and decoding them all with one iconv call, with the
// same allocations a reader needs. Prints both and their ratio.

#include "convert_once.h"
#include "schedule_file.h"
#include "schedule_view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path folder;

void WriteFullSchedule() {
    const char *opponents[] = {"東京", "大阪", "名古屋", "広島", "横浜", "札幌", "福岡"};
    std::string text;
    for (int day = 0; day < schedule::ScheduleCapacity; ++day) {
        const std::string opponent = opponents[day % 7];
        std::string entry = "第" + std::to_string(day + 1) + "戦 " + opponent + "ドーム 18:00 ①";
        if (day % 6 == 5)
            entry = "休養日";
        if (day % 50 == 7)
            entry = "\"" + entry + ", 雨天順延\""; // a quoted entry holding a comma
        text += entry;
        text += "\r\n";
    }
    char name[] = "/tmp/schedule-bench-XXXXXX";
    folder = ::mkdtemp(name);
    std::ofstream(folder / "nittei.txt", std::ios::binary) << ConvertOnce("CP932", "UTF-8", text);
}

void Floor(benchmark::State &state) {
    const auto file = folder / "nittei.txt";
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        char buffer[16384];
        std::string bytes;
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        benchmark::DoNotOptimize(ConvertOnce("UTF-8", "CP932", bytes));
    }
}

void BuildScheduleView(benchmark::State &state) {
    using namespace std::chrono_literals;
    const schedule::Folder programFolder(folder); // opened once, as the program does at start
    for (auto _ : state) {
        auto view = schedule::BuildScheduleView(2009y / std::chrono::April / 6, programFolder);
        benchmark::DoNotOptimize(view);
    }
}

BENCHMARK(Floor);
BENCHMARK(BuildScheduleView);

// Remembers each benchmark's time so that the ratio can be printed after them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv) {
    WriteFullSchedule();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::filesystem::remove_all(folder);
    if (reporter.times.count("Floor") && reporter.times.count("BuildScheduleView"))
        std::cout << "BuildScheduleView / floor (medians) = "
                  << reporter.times["BuildScheduleView"] / reporter.times["Floor"] << "\n";
}
