#include "expect_failure.h"
#include "read_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace schedule;

namespace {

constexpr std::size_t Limit = 1000;

// Puts something in the place of "file" in the folder.
using Maker = std::function<void(const TempFolder &)>;

void MakeFifo(const TempFolder &folder) { ASSERT_EQ(::mkfifo((folder / "file").c_str(), 0644), 0); }
// A device of the test's own, never one of the machine's: reading it never ends.
void LinkToADevice(const TempFolder &folder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device needs root";
    ASSERT_EQ(::mknod((folder / "zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    std::filesystem::create_symlink("zero", folder / "file");
}
void MakeFolder(const TempFolder &folder) { std::filesystem::create_directory(folder / "file"); }
void MakeSocket(const TempFolder &folder) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / "file").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}
void LinkToNowhere(const TempFolder &folder) {
    std::filesystem::create_symlink(folder / "missing", folder / "file");
}
// "file" is then no folder at all: ENOTDIR, which is as good as missing.
void PathThroughAFile(const TempFolder &folder) { folder.Write("regular", "x"); }

struct BadFileCase {
    const char *name;
    Maker make;
    FailureKind kind;
    const char *path = "file"; // what is read, in the folder
};
void PrintTo(const BadFileCase &c, std::ostream *out) { *out << c.name; }

class BadFiles : public testing::TestWithParam<BadFileCase> {};

// Each fails at once: a reader that blocked on the pipe or read the device without end would
// hit the test's timeout instead.
TEST_P(BadFiles, FailAtOnceAndNameTheFile) {
    TempFolder folder;
    GetParam().make(folder);
    if (IsSkipped())
        return;
    const std::filesystem::path file = folder / GetParam().path;
    for (const bool whole : {true, false}) {
        const auto failure = ExpectFailure(
            [&] { (void)(whole ? ReadWholeFile(file, Limit) : ReadFileStart(file, Limit)); },
            GetParam().kind);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, file);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, BadFiles,
    testing::Values(BadFileCase{"Fifo", MakeFifo, FailureKind::NotRegularFile},
                    BadFileCase{"LinkToADevice", LinkToADevice, FailureKind::NotRegularFile},
                    BadFileCase{"Folder", MakeFolder, FailureKind::NotRegularFile},
                    BadFileCase{"Socket", MakeSocket, FailureKind::NotRegularFile},
                    BadFileCase{"Missing", [](const TempFolder &) {}, FailureKind::FileNotFound},
                    BadFileCase{"DanglingLink", LinkToNowhere, FailureKind::FileNotFound},
                    BadFileCase{"PathThroughAFile", PathThroughAFile, FailureKind::FileNotFound,
                                "regular/file"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadWholeFile, ReadsUpToTheLimitAndNotOneByteMore) {
    TempFolder folder;
    const std::string atLimit(Limit, 'x');
    folder.Write("file", atLimit);
    EXPECT_EQ(ReadWholeFile(folder / "file", Limit), atLimit);

    folder.Write("file", atLimit + "y");
    const auto failure =
        ExpectFailure([&] { (void)ReadWholeFile(folder / "file", Limit); }, FailureKind::TooLarge);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->limit, Limit);
    EXPECT_EQ(failure->file, folder / "file");
}

// Files of /proc say they are empty and still hold text: what is read counts, not the size.
TEST(ReadWholeFile, AFileWhoseSizeIsNotReportedIsStillReadAndLimited) {
    std::ifstream file("/proc/self/maps");
    const std::string maps{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GT(maps.size(), 200u);
    ASSERT_EQ(std::filesystem::file_size("/proc/self/maps"), 0u);
    const auto failure =
        ExpectFailure([] { (void)ReadWholeFile("/proc/self/maps", 200); }, FailureKind::TooLarge);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->limit, 200u);
    EXPECT_EQ(ReadWholeFile("/proc/self/comm", Limit).back(), '\n');
}

TEST(ReadWholeFile, UnreadableFileIsAnAccessFailureWithTheSystemError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempFolder folder;
    folder.Write("file", "x");
    std::filesystem::permissions(folder / "file", std::filesystem::perms::none);
    const auto failure = ExpectFailure([&] { (void)ReadWholeFile(folder / "file", Limit); },
                                       FailureKind::CannotRead);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->systemError, EACCES);
}

TEST(ReadFileStart, ReadsOnlyThePrefixOfAHugeFile) {
    TempFolder folder;
    folder.Write("file", "");
    // Sparse: a gibibyte on paper, nothing on disk; reading it whole would take seconds.
    std::filesystem::resize_file(folder / "file", std::uintmax_t{1} << 30);
    EXPECT_EQ(ReadFileStart(folder / "file", 16), std::string(16, '\0'));
    folder.Write("file", "short");
    EXPECT_EQ(ReadFileStart(folder / "file", 16), "short");
}

} // namespace
