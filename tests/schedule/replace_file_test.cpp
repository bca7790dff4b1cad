#include "expect_failure.h"
#include "replace_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace schedule;

namespace {

// Restores a process-wide setting when the test ends, whether its checks passed or not.
template <typename Restore> class ScopeGuard {
public:
    explicit ScopeGuard(Restore restore) : restore_(std::move(restore)) {}
    ~ScopeGuard() { restore_(); }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    Restore restore_;
};

mode_t ModeOf(const std::filesystem::path &file) {
    struct stat status;
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

// Sets a file's modification time `seconds` into the past.
void Age(const std::filesystem::path &file, int seconds) {
    const timeval now{::time(nullptr) - seconds, 0};
    const timeval times[2] = {now, now};
    ASSERT_EQ(::lutimes(file.c_str(), times), 0) << file;
}

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override { folder.Write("ichi.txt", oldBytes); }
    std::filesystem::path File() const { return folder / "ichi.txt"; }

    // The failed save must leave the old file byte for byte and no temporary file behind.
    std::optional<Failure> ExpectOldFileKept(const std::function<void()> &save) {
        auto failure = ExpectFailure(save, FailureKind::FileAccess, FailureCause::CannotWrite);
        EXPECT_EQ(folder.Read("ichi.txt"), oldBytes);
        EXPECT_EQ(folder.FileCount(), 1);
        if (failure) {
            EXPECT_EQ(failure->facts().file, File());
        }
        return failure;
    }

    TempFolder folder;
    const std::string oldBytes = " 2400 \r\n 3600 \r\n";
    const std::string newBytes = " 15 \r\n 30 \r\n";
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFile) {
    ReplaceFile(File(), "new");
    EXPECT_EQ(folder.Read("ichi.txt"), "new");
    EXPECT_EQ(folder.FileCount(), 1);
}

TEST_F(ReplaceFileTest, FlushesTheCompleteNewFileBeforeTheRename) {
    std::vector<std::string> calls;
    SaveSteps steps;
    steps.sync = [&](int fd) {
        std::ifstream written("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
        calls.push_back("sync " + std::string(std::istreambuf_iterator<char>(written), {}));
        return ::fsync(fd);
    };
    steps.rename = [&](const char *from, const char *to) {
        calls.push_back("rename");
        return ::rename(from, to);
    };
    ReplaceFile(File(), newBytes, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"sync " + newBytes, "rename"}));
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
}

// A step may fail with errno set, or (a faulty file system, a wrapper) without; the save fails
// either way, with that errno or EIO, and not with whatever errno held before.
TEST_F(ReplaceFileTest, AFailedStepKeepsTheOldFile) {
    const struct {
        const char *name;
        bool failSync;
        int error; // 0: the step sets no errno
    } cases[] = {{"sync with EIO", true, EIO},
                 {"sync without errno", true, 0},
                 {"rename with EXDEV", false, EXDEV},
                 {"rename without errno", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fail = [&] {
            errno = c.error;
            return -1;
        };
        SaveSteps steps;
        if (c.failSync)
            steps.sync = [&](int) { return fail(); };
        else
            steps.rename = [&](const char *, const char *) { return fail(); };
        errno = ENOTTY; // stale, from some earlier call
        const auto failure = ExpectOldFileKept([&] { ReplaceFile(File(), newBytes, steps); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->facts().systemError, c.error != 0 ? c.error : EIO);
    }
}

TEST_F(ReplaceFileTest, FailedWriteKeepsTheOldFile) {
    // A file size limit makes the write fail part way, as a full disk would (root included).
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const ScopeGuard restore([&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    });
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto failure = ExpectOldFileKept([&] { ReplaceFile(File(), newBytes); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->facts().systemError, EFBIG);
}

TEST_F(ReplaceFileTest, MissingFolderFails) {
    ExpectFailure([&] { ReplaceFile(folder / "gone" / "ichi.txt", "x"); }, FailureKind::FileAccess,
                  FailureCause::CannotWrite);
    EXPECT_EQ(folder.FileCount(), 1);
}

TEST_F(ReplaceFileTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    const struct {
        const char *name;
        std::string target; // as the link holds it
        bool targetExists;
    } cases[] = {{"absolute", (folder / "elsewhere" / "real.txt").string(), true},
                 {"relative", "elsewhere/real.txt", true},
                 {"chain", "link2", true},
                 {"dangling", "elsewhere/new.txt", false}};
    std::filesystem::create_directory(folder / "elsewhere");
    std::filesystem::create_symlink("elsewhere/real.txt", folder / "link2");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("elsewhere/real.txt", oldBytes);
        std::filesystem::remove(File());
        std::filesystem::create_symlink(c.target, File());
        ReplaceFile(File(), newBytes);
        EXPECT_TRUE(std::filesystem::is_symlink(File()));
        EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
        EXPECT_EQ(folder.Read(c.targetExists ? "elsewhere/real.txt" : "elsewhere/new.txt"),
                  newBytes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "elsewhere"), {}),
                  c.targetExists ? 1 : 2);
        std::filesystem::remove(folder / "elsewhere" / "new.txt");
    }
}

TEST_F(ReplaceFileTest, ALinkLoopFails) {
    std::filesystem::remove(File());
    std::filesystem::create_symlink("ichi.txt", File());
    const auto failure = ExpectFailure([&] { ReplaceFile(File(), newBytes); },
                                       FailureKind::FileAccess, FailureCause::CannotWrite);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->facts().systemError, ELOOP);
}

// A device, pipe or folder in the file's place, or at the end of its link, is never replaced
// by a regular file (as root, a link to /dev/null would otherwise replace the device).
TEST_F(ReplaceFileTest, NothingButARegularFileIsReplaced) {
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"link to a device", [&] { std::filesystem::create_symlink("/dev/null", File()); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); }},
        {"folder", [&] { std::filesystem::create_directory(File()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        c.make();
        ExpectFailure([&] { ReplaceFile(File(), newBytes); }, FailureKind::FileAccess,
                      FailureCause::NotRegularFile);
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
        EXPECT_EQ(folder.FileCount(), 1);
        std::filesystem::remove(File());
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(ReplaceFileTest, ANewFileFollowsTheUmaskAndAnOldOneKeepsItsMode) {
    const mode_t savedMask = ::umask(077);
    const ScopeGuard restore([&] { ::umask(savedMask); });
    const struct {
        mode_t umask;
        std::optional<mode_t> oldMode; // nothing: no file yet
        mode_t mode;
    } cases[] = {{077, std::nullopt, 0600}, {022, std::nullopt, 0644}, {002, std::nullopt, 0664},
                 {077, 0644, 0644},         {022, 0640, 0640},         {022, 0604, 0604}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "umask " << std::oct << c.umask << " old " << c.oldMode.value_or(0));
        std::filesystem::remove(File());
        if (c.oldMode) {
            folder.Write("ichi.txt", oldBytes);
            ASSERT_EQ(::chmod(File().c_str(), *c.oldMode), 0);
        }
        ::umask(c.umask);
        ReplaceFile(File(), newBytes);
        EXPECT_EQ(ModeOf(File()), c.mode);
    }
}

// Leftovers of killed saves go; a running save's file, a fresh one, and any other file stay.
TEST_F(ReplaceFileTest, NextSaveRemovesOnlyLeftoversOfKilledSaves) {
    const struct {
        const char *name;
        bool removed;
        int age = 3600; // seconds
        bool locked = false;
    } files[] = {
        {"ichi.txt.season-schedule-Ab12Cd.tmp", true},
        {"ichi.txt.season-schedule-zzzzzz.tmp", true},
        {"ichi.txt.season-schedule-Locked.tmp", false, 3600, true}, // a save that runs
        {"ichi.txt.season-schedule-Fresh1.tmp", false, 0},          // just created
        {"ichi.txt.season-schedule-abc.tmp", false},
        {"ichi.txt.season-schedule-Ab12Cd.tmp.bak", false},
        {"ichi.txt.season-schedule-Ab-2Cd.tmp", false},
        {"ichi.txt.Ab12Cd", false},
        {"nittei.txt.season-schedule-Ab12Cd.tmp", false},
        {"ichi.txt.bak", false},
    };
    std::vector<int> locks;
    for (const auto &f : files) {
        folder.Write(f.name, "x");
        Age(folder / f.name, f.age);
        if (!f.locked)
            continue;
        locks.push_back(::open((folder / f.name).c_str(), O_RDONLY));
        ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
    // A folder and a link with a leftover's name are not files of a save either.
    std::filesystem::create_directory(folder / "ichi.txt.season-schedule-Folder.tmp");
    std::filesystem::create_symlink("ichi.txt.bak", folder / "ichi.txt.season-schedule-Linked.tmp");
    Age(folder / "ichi.txt.season-schedule-Linked.tmp", 3600);

    ReplaceFile(File(), newBytes);

    for (const auto &f : files)
        EXPECT_EQ(std::filesystem::exists(folder / f.name), !f.removed) << f.name;
    EXPECT_TRUE(std::filesystem::exists(folder / "ichi.txt.season-schedule-Folder.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "ichi.txt.season-schedule-Linked.tmp"));
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
    for (const int fd : locks)
        ::close(fd);
}

} // namespace
