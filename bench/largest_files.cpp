// How long the reading model takes to read a file, and how much memory, for files at the 16 MiB limit of every
// kind, beside a floor measured in the same run: the same size of code page 932 text converted to
// UTF-8 by one iconv call. Each file is decoded in a process of its own, so that each peak of
// resident memory is that file's alone.
//
//   largest_files

#include "convert_once.h"
#include "decode_text.h"
#include "failure.h"
#include "schedule_file.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t Size = schedule::ScheduleFileLimit;

// `unit` over and over, up to Size bytes.
std::string Repeated(std::string_view unit) {
    std::string bytes;
    bytes.reserve(Size);
    while (bytes.size() + unit.size() <= Size)
        bytes += unit;
    return bytes;
}

std::string Random() {
    std::string bytes(Size, '\0');
    std::uint32_t state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A line of the sample schedule, written in each encoding.
constexpr std::string_view Line = "4/7(火) 開幕戦 東京戦 18:00 本拠地\r\n";

std::function<std::string()> Schedule(const char *encoding) {
    return [encoding] { return Repeated(ConvertOnce(encoding, "UTF-8", Line)); };
}

struct Kind {
    const char *name;
    std::function<std::string()> bytes;
};

const Kind Kinds[] = {
    {"ASCII", [] { return Repeated("A"); }},
    {"code page 932 schedule", Schedule("CP932")},
    {"EUC-JP schedule", Schedule("EUC-JP")},
    {"UTF-8 schedule", Schedule("UTF-8")},
    {"UTF-16LE schedule", Schedule("UTF-16LE")},
    {"half-width katakana only", [] { return Repeated("\xc5\xb2\xc0\xb0"); }}, // ﾅｲﾀｰ
    {"one half-width katakana", [] { return Repeated("\xb1"); }},              // ｱｱｱ...
    {"random bytes (refused)", Random},
    {"NUL bytes (refused)", [] { return std::string(Size, '\0'); }},
    {"UTF-16BE schedule", Schedule("UTF-16BE")},
    {"ISO-2022-JP schedule", Schedule("ISO-2022-JP")},
    {"UTF-7 schedule", Schedule("UTF-7")},
    {"a NUL before each line end",
     [] {
         std::string line = ConvertOnce("CP932", "UTF-8", Line);
         return Repeated(line.insert(line.size() - 2, 1, '\0'));
     }},
    // An escape to JIS X 0208, then C2 A1 every 42 bytes and a NUL every 25th: many readings
    // stay close, and every one reads around NUL bytes.
    {"hostile: escape, C2 A1, NULs",
     [] {
         std::string bytes = "\x1B$B";
         for (std::size_t i = bytes.size(); i < Size; ++i)
             bytes += i % 25 == 0 ? '\0' : i % 42 == 0 ? '\xC2' : i % 42 == 1 ? '\xA1' : 'A';
         return bytes;
     }},
};

long PeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `work` on the bytes in a child process; prints the time it took and the peak.
void Measure(const char *name, const std::function<std::string()> &bytes,
             const std::function<std::string(const std::string &)> &work) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string input = bytes();
        const long before = PeakKiB();
        const auto start = std::chrono::steady_clock::now();
        const std::string result = work(input);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%-28s %-10s %8.3f s %8.1f MB %8.1f MB\n", name, result.c_str(), took.count(),
                    PeakKiB() / 1024.0, (PeakKiB() - before) / 1024.0);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

std::string Decode(const std::string &bytes) {
    try {
        return schedule::EncodingName(schedule::DecodeText(bytes, "nittei.txt").encoding);
    } catch (const schedule::Failure &) {
        return "refused";
    }
}

} // namespace

int main() {
    std::printf("%-28s %-10s %10s %11s %11s\n", "16 MiB of", "read as", "time", "peak", "added");
    Measure("floor: code page 932, iconv", Schedule("CP932"), [](const std::string &bytes) {
        return ConvertOnce("UTF-8", "CP932", bytes).empty() ? "(nothing)" : "(iconv)";
    });
    for (const Kind &kind : Kinds)
        Measure(kind.name, kind.bytes, Decode);
    return 0;
}
