#include "another_user.h"
#include "expect_failure.h"
#include "read_file.h"
#include "special_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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
// A device that reads as zeros without end.
void LinkToADevice(const TempFolder &folder) {
    if (!MakeDevice(folder / "zero", 5))
        GTEST_SKIP() << "this process may not make a device";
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
    const char *path = "file";    // what is read, in the folder
    const char *watched = "file"; // what must never be opened; empty: nothing is there
};
void PrintTo(const BadFileCase &c, std::ostream *out) { *out << c.name; }

class BadFiles : public testing::TestWithParam<BadFileCase> {};

// Each fails at once, without ever opening what stands there (opening a device can act on it: a
// tape rewinds). A reader that blocked on the pipe or read the device without end would hit the
// test's timeout instead.
TEST_P(BadFiles, FailAtOnceUnopenedAndNameTheFile) {
    TempFolder folder;
    GetParam().make(folder);
    if (IsSkipped())
        return;
    const std::filesystem::path file = folder / GetParam().path;
    std::optional<OpenWatch> watch;
    if (*GetParam().watched)
        watch.emplace(folder / GetParam().watched);
    for (const bool whole : {true, false}) {
        const auto failure = ExpectFailure(
            [&] {
                const Folder opened(folder.path());
                (void)(whole ? ReadWholeFile(opened, GetParam().path, Limit)
                             : ReadFileStart(opened, GetParam().path, Limit));
            },
            GetParam().kind);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, file);
    }
    if (watch) {
        EXPECT_EQ(watch->Opens(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, BadFiles,
    testing::Values(
        BadFileCase{"Fifo", MakeFifo, FailureKind::NotRegularFile},
        BadFileCase{"LinkToADevice", LinkToADevice, FailureKind::NotRegularFile, "file", "zero"},
        BadFileCase{"Folder", MakeFolder, FailureKind::NotRegularFile},
        BadFileCase{"Socket", MakeSocket, FailureKind::NotRegularFile},
        BadFileCase{"Missing", [](const TempFolder &) {}, FailureKind::FileNotFound, "file", ""},
        BadFileCase{"DanglingLink", LinkToNowhere, FailureKind::FileNotFound, "file", ""},
        BadFileCase{"PathThroughAFile", PathThroughAFile, FailureKind::FileNotFound, "regular/file",
                    ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadWholeFile, ReadsUpToTheLimitAndNotOneByteMore) {
    TempFolder folder;
    const std::string atLimit(Limit, 'x');
    folder.Write("file", atLimit);
    EXPECT_EQ(ReadWholeFile(Folder(folder.path()), "file", Limit), atLimit);

    folder.Write("file", atLimit + "y");
    const auto failure = ExpectFailure(
        [&] { (void)ReadWholeFile(Folder(folder.path()), "file", Limit); }, FailureKind::TooLarge);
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
    const auto failure = ExpectFailure(
        [] { (void)ReadWholeFile(Folder("/proc/self"), "maps", 200); }, FailureKind::TooLarge);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->limit, 200u);
    EXPECT_EQ(ReadWholeFile(Folder("/proc/self"), "comm", Limit).back(), '\n');
}

// A file the user may not read: the failure carries the system's reason. Root reads any file, so
// as root the read runs in a child process as another user.
TEST(ReadWholeFile, UnreadableFileIsAnAccessFailureWithTheSystemError) {
    TempFolder folder;
    folder.Write("file", "x");
    std::filesystem::permissions(folder / "file", std::filesystem::perms::none);
    ::chmod(folder.path().c_str(), 0755);
    const auto read = [&] {
        try {
            (void)ReadWholeFile(Folder(folder.path()), "file", Limit);
        } catch (const Failure &failure) {
            return failure.kind == FailureKind::CannotRead && failure.systemError == EACCES ? 0 : 3;
        }
        return 4;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(read(), 0) << "3: another failure; 4: no failure";
        return;
    }
    EXPECT_EQ(AsAnotherUser(read), 0) << "100: no other user; 3: another failure; 4: no failure";
}

// A file whose size is over the limit is refused before a byte of it is read.
TEST(ReadWholeFile, ALargeFileIsRefusedUnread) {
    TempFolder folder;
    folder.Write("file", "");
    std::filesystem::resize_file(folder / "file", std::uintmax_t{1} << 30); // sparse: no disk
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string name;
        for (std::uintmax_t value; io >> name >> value;)
            if (name == "rchar:")
                return value;
        return std::uintmax_t{0};
    };
    const std::uintmax_t before = bytesRead();
    ExpectFailure([&] { (void)ReadWholeFile(Folder(folder.path()), "file", 16 * 1024 * 1024); },
                  FailureKind::TooLarge);
    EXPECT_LT(bytesRead() - before, 1024u);
}

// The file is opened by its name in its folder, so that a folder whose path alone nearly fills
// the system's limit (4,096 bytes with the name) still reads.
TEST(ReadWholeFile, ReadsInAFolderWhosePathIsNearlyTooLong) {
    TempFolder folder;
    std::filesystem::path deep = folder.path();
    while (deep.native().size() < 4085 - 200)
        deep /= std::string(200, 'd');
    deep /= std::string(4085 - deep.native().size() - 1, 'e');
    std::filesystem::create_directories(deep);
    ASSERT_EQ(deep.native().size(), 4085u);
    const int fd = ::open(deep.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int file = ::openat(fd, "nittei.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "E0\r\n", 4), 4);
    ::close(file);
    ::close(fd);
    EXPECT_EQ(ReadWholeFile(Folder(deep), "nittei.txt", Limit), "E0\r\n");
}

TEST(ReadFileStart, ReadsOnlyThePrefixOfAHugeFile) {
    TempFolder folder;
    folder.Write("file", "");
    // Sparse: a gibibyte on paper, nothing on disk; reading it whole would take seconds.
    std::filesystem::resize_file(folder / "file", std::uintmax_t{1} << 30);
    EXPECT_EQ(ReadFileStart(Folder(folder.path()), "file", 16), std::string(16, '\0'));
    folder.Write("file", "short");
    EXPECT_EQ(ReadFileStart(Folder(folder.path()), "file", 16), "short");
}

} // namespace
