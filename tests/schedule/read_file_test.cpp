#include "expect_failure.h"
#include "read_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace schedule;

namespace {

constexpr std::size_t Limit = 1000;

// Puts something in the place of "file" in the folder.
using Maker = std::function<void(const TempFolder &)>;

void MakeFifo(const TempFolder &folder) { ASSERT_EQ(::mkfifo((folder / "file").c_str(), 0644), 0); }
void LinkToDevZero(const TempFolder &folder) {
    std::filesystem::create_symlink("/dev/zero", folder / "file");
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

struct BadFileCase {
    const char *name;
    Maker make;
    FailureKind kind;
    FailureCause cause;
};
void PrintTo(const BadFileCase &c, std::ostream *out) { *out << c.name; }

class BadFiles : public testing::TestWithParam<BadFileCase> {};

// Each fails at once: a reader that blocked on the pipe or read the device without end would
// hit the test's timeout instead.
TEST_P(BadFiles, FailAtOnceAndNameTheFile) {
    TempFolder folder;
    GetParam().make(folder);
    for (const bool whole : {true, false}) {
        const auto failure = ExpectFailure(
            [&] {
                (void)(whole ? ReadWholeFile(folder / "file", Limit)
                             : ReadFileStart(folder / "file", Limit));
            },
            GetParam().kind, GetParam().cause);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->facts().file, folder / "file");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, BadFiles,
    testing::Values(
        BadFileCase{"Fifo", MakeFifo, FailureKind::FileAccess, FailureCause::NotRegularFile},
        BadFileCase{"LinkToDevZero", LinkToDevZero, FailureKind::FileAccess,
                    FailureCause::NotRegularFile},
        BadFileCase{"Folder", MakeFolder, FailureKind::FileAccess, FailureCause::NotRegularFile},
        BadFileCase{"Socket", MakeSocket, FailureKind::FileAccess, FailureCause::NotRegularFile},
        BadFileCase{"Missing", [](const TempFolder &) {}, FailureKind::FileNotFound,
                    FailureCause::Unspecified},
        BadFileCase{"DanglingLink", LinkToNowhere, FailureKind::FileNotFound,
                    FailureCause::Unspecified}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadWholeFile, ReadsUpToTheLimitAndNotOneByteMore) {
    TempFolder folder;
    const std::string atLimit(Limit, 'x');
    folder.Write("file", atLimit);
    EXPECT_EQ(ReadWholeFile(folder / "file", Limit), atLimit);

    folder.Write("file", atLimit + "y");
    const auto failure = ExpectFailure([&] { (void)ReadWholeFile(folder / "file", Limit); },
                                       FailureKind::FileAccess, FailureCause::TooLarge);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->facts().limit, Limit);
    EXPECT_EQ(failure->facts().file, folder / "file");
}

TEST(ReadWholeFile, UnreadableFileIsAnAccessFailureWithTheSystemError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempFolder folder;
    folder.Write("file", "x");
    std::filesystem::permissions(folder / "file", std::filesystem::perms::none);
    const auto failure = ExpectFailure([&] { (void)ReadWholeFile(folder / "file", Limit); },
                                       FailureKind::FileAccess, FailureCause::CannotRead);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->facts().systemError, EACCES);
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
