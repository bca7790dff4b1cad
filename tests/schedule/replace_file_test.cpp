#include "another_user.h"
#include "expect_failure.h"
#include "replace_file.h"
#include "replace_file_steps.h"
#include "special_files.h"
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
#include <sys/sysmacros.h>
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

void Chown(const std::filesystem::path &file, uid_t owner) {
    ASSERT_EQ(::lchown(file.c_str(), owner, static_cast<gid_t>(-1)), 0) << file;
}

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override { folder.Write("ichi.txt", oldBytes); }
    std::filesystem::path File() const { return folder / "ichi.txt"; }

    // The failed save must leave the old file byte for byte and no temporary file behind.
    std::optional<Failure> ExpectOldFileKept(const std::function<void()> &save) {
        auto failure = ExpectFailure(save, FailureKind::CannotWrite);
        EXPECT_EQ(folder.Read("ichi.txt"), oldBytes);
        EXPECT_EQ(folder.FileCount(), 1);
        if (failure) {
            EXPECT_EQ(failure->file, File());
        }
        return failure;
    }

    TempFolder folder;
    const std::string oldBytes = " 2400 \r\n 3600 \r\n";
    const std::string newBytes = " 15 \r\n 30 \r\n";
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFile) {
    ReplaceFile(Folder(folder.path()), "ichi.txt", "new");
    EXPECT_EQ(folder.Read("ichi.txt"), "new");
    EXPECT_EQ(folder.FileCount(), 1);
}

// The new file is written, flushed and closed (where a network file system reports a failed
// write) before it takes the old one's name, and it is still locked then, so that no other save's
// sweep can take it as a leftover; after the rename the folder is flushed, so that a power cut
// cannot lose the rename.
TEST_F(ReplaceFileTest, TheStepsComeInTheOrderThatMakesTheSaveDurable) {
    std::vector<std::string> calls;
    SaveSteps steps;
    steps.write = [&](int fd, const void *data, std::size_t size) {
        calls.push_back("write");
        return ::write(fd, data, size);
    };
    steps.sync = [&](int fd) {
        struct stat status;
        EXPECT_EQ(::fstat(fd, &status), 0);
        if (S_ISDIR(status.st_mode)) {
            calls.push_back("sync folder");
        } else {
            std::ifstream written("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
            calls.push_back("sync " + std::string(std::istreambuf_iterator<char>(written), {}));
        }
        return ::fsync(fd);
    };
    steps.close = [&](int fd) {
        calls.push_back("close");
        return ::close(fd);
    };
    steps.rename = [&](int at, const char *from, const char *to) {
        const int other = ::openat(at, from, O_RDONLY | O_CLOEXEC);
        const bool locked = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(other);
        calls.push_back(locked ? "rename while locked" : "rename unlocked");
        return ::renameat(at, from, at, to);
    };
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"write", "sync " + newBytes, "close",
                                               "rename while locked", "sync folder"}));
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
    EXPECT_EQ(folder.FileCount(), 1);
}

// A step may fail with errno set, or (a faulty file system, a wrapper) without; the save fails
// either way, with that errno or EIO, and not with what an earlier step that worked left in
// errno. Only the flush of the folder, after the rename, may fail without failing the save.
TEST_F(ReplaceFileTest, AFailedStepKeepsTheOldFile) {
    const struct {
        const char *step;
        int error; // 0: the step sets no errno
    } cases[] = {{"write", ENOSPC}, {"write", 0}, {"sync", EIO},     {"sync", 0},
                 {"close", EIO},    {"close", 0}, {"rename", EXDEV}, {"rename", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " fails with errno " << c.error);
        const std::string failing = c.step;
        // Each step that works leaves a stale errno behind, as a call that works may.
        const auto result = [&](const char *step, int worked) {
            if (failing != step) {
                errno = ENOTTY;
                return worked;
            }
            if (c.error != 0) // else errno stays as the program left it before the call
                errno = c.error;
            return -1;
        };
        SaveSteps steps;
        steps.write = [&](int fd, const void *data, std::size_t size) -> ssize_t {
            const ssize_t written = failing == "write" ? -1 : ::write(fd, data, size);
            return result("write", static_cast<int>(written));
        };
        steps.sync = [&](int fd) { return result("sync", ::fsync(fd)); };
        steps.close = [&](int fd) {
            ::close(fd); // the descriptor goes either way, as close(2) has it
            return result("close", 0);
        };
        steps.rename = [&](int at, const char *from, const char *to) {
            return result("rename", failing == "rename" ? -1 : ::renameat(at, from, at, to));
        };
        const auto failure = ExpectOldFileKept(
            [&] { ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, steps); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->systemError, c.error != 0 ? c.error : EIO);
    }

    // A write that takes nothing and says no error (a full network disk may) fails, not loops.
    SaveSteps writesNothing;
    writesNothing.write = [](int, const void *, std::size_t) -> ssize_t { return 0; };
    const auto failure = ExpectOldFileKept(
        [&] { ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, writesNothing); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->systemError, EIO);

    SaveSteps folderNotSynced;
    folderNotSynced.sync = [](int fd) {
        struct stat status;
        return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) ? (errno = EIO, -1)
                                                                    : ::fsync(fd);
    };
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, folderNotSynced);
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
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
    const auto failure =
        ExpectOldFileKept([&] { ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->systemError, EFBIG);
}

TEST_F(ReplaceFileTest, MissingFolderFails) {
    ExpectFailure([&] { ReplaceFile(Folder(folder / "gone"), "ichi.txt", "x"); },
                  FailureKind::CannotWrite);
    EXPECT_EQ(folder.FileCount(), 1);
}

// The temporary file's name is 27 bytes longer than the file's: in a folder whose path is a
// little shorter than PATH_MAX, only the file's own name still fits as a whole path.
TEST_F(ReplaceFileTest, SavesInAFolderWhosePathIsNearlyTooLong) {
    std::filesystem::path deep = folder.path();
    while (deep.native().size() < 4070 - 200)
        deep /= std::string(200, 'd');
    deep /= std::string(4070 - deep.native().size() - 1, 'e');
    std::filesystem::create_directories(deep);
    ASSERT_EQ(deep.native().size(), 4070u);
    ReplaceFile(Folder(deep), "ichi.txt", newBytes);
    std::ifstream written(deep / "ichi.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), newBytes);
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
        ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes);
        EXPECT_TRUE(std::filesystem::is_symlink(File()));
        EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
        EXPECT_EQ(folder.Read(c.targetExists ? "elsewhere/real.txt" : "elsewhere/new.txt"),
                  newBytes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "elsewhere"), {}),
                  c.targetExists ? 1 : 2);
        std::filesystem::remove(folder / "elsewhere" / "new.txt");
    }
}

// A link of the user's that leads nowhere a file can be saved: nothing changes, and the failure
// says why. The kernel follows 40 links; so does the save.
TEST_F(ReplaceFileTest, ALinkThatCannotBeFollowedIsBroken) {
    const auto name = [](int i) { return "link" + std::to_string(i); };
    // ichi.txt, then links 1 to `links` - 1, each to the next; the last to end.txt.
    const auto chain = [&](int links) {
        for (int i = 1; i < links; ++i)
            std::filesystem::create_symlink(i + 1 < links ? name(i + 1) : "end.txt",
                                            folder / name(i));
        std::filesystem::create_symlink(links > 1 ? name(1) : "end.txt", File());
    };
    const struct {
        const char *name;
        std::function<void()> make;
        int error;
        std::string link; // where the way breaks
    } cases[] = {
        {"a loop", [&] { std::filesystem::create_symlink("ichi.txt", File()); }, ELOOP,
         "ichi.txt"},
        {"41 links", [&] { chain(41); }, ELOOP, name(40)},
        {"into a missing folder", [&] { std::filesystem::create_symlink("gone/ichi.txt", File()); },
         ENOENT, "ichi.txt"},
        {"through a file", [&] { std::filesystem::create_symlink("notes.txt/ichi.txt", File()); },
         ENOTDIR, "ichi.txt"},
        {"into a folder that is a loop",
         [&] {
             std::filesystem::create_symlink(name(1), folder / name(1));
             std::filesystem::create_symlink(name(1) + "/ichi.txt", File());
         },
         ELOOP, name(1)},
    };
    folder.Write("notes.txt", oldBytes);
    const auto removeLinks = [&] {
        std::filesystem::remove(File());
        for (int i = 1; i <= 41; ++i)
            std::filesystem::remove(folder / name(i));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeLinks();
        c.make();
        const int count = folder.FileCount();
        const auto failure =
            ExpectFailure([&] { ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes); },
                          FailureKind::BrokenLink);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->systemError, c.error);
        EXPECT_EQ(failure->file, File());
        EXPECT_EQ(failure->link, folder / c.link);
        EXPECT_EQ(folder.FileCount(), count);
        EXPECT_TRUE(std::filesystem::is_symlink(File()));
        EXPECT_EQ(folder.Read("notes.txt"), oldBytes);
    }
    removeLinks();
    chain(40);
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes);
    EXPECT_EQ(folder.Read("end.txt"), newBytes);
}

// Only links this user made are followed, every link of a chain: a link of anyone else, the
// owner of the folder it stands in included, could aim the save at any file of the user's.
// Neither the link nor the file it leads to changes.
TEST_F(ReplaceFileTest, OnlyTheUsersOwnLinksAreFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    const uid_t me = ::geteuid();
    const struct {
        const char *name;
        uid_t folderOwner, linkOwner, sharedOwner, secondLinkOwner; // second: a link in "shared"
        bool followed;
        bool refusedInShared; // the link refused is the second one, else the first
    } cases[] = {
        {"my link in my folder", me, me, me, me, true, false},
        {"another user's link in my folder", me, OtherUser, me, me, false, false},
        {"the folder owner's link in their folder", OtherUser, OtherUser, me, me, false, false},
        {"my link in another user's folder", OtherUser, me, me, me, true, false},
        {"a chain through another user's link", me, me, me, OtherUser, false, true},
        {"a chain through the shared folder owner's link", me, me, OtherUser, OtherUser, false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder place, shared;
        ::chmod(shared.path().c_str(), 01777);
        const std::filesystem::path link = place / "ichi.txt";
        place.Write("notes.txt", oldBytes); // the user's own file, where the chain ends
        std::filesystem::create_symlink(shared / "next", link);
        std::filesystem::create_symlink(place / "notes.txt", shared / "next");
        Chown(link, c.linkOwner);
        Chown(shared / "next", c.secondLinkOwner);
        Chown(place.path(), c.folderOwner);
        Chown(shared.path(), c.sharedOwner);
        if (c.followed) {
            ReplaceFile(Folder(place.path()), "ichi.txt", newBytes);
        } else {
            const auto failure =
                ExpectFailure([&] { ReplaceFile(Folder(place.path()), "ichi.txt", newBytes); },
                              FailureKind::AnotherUsersLink);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->file, link);
            EXPECT_EQ(failure->link, c.refusedInShared ? shared / "next" : link);
        }
        EXPECT_EQ(place.Read("notes.txt"), c.followed ? newBytes : oldBytes);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), shared / "next");
        EXPECT_EQ(place.FileCount(), 2);
        EXPECT_EQ(shared.FileCount(), 1);
    }
}

// A folder's link on the way counts as a file's: one of another user's, anywhere in the chain,
// stops the save before anything is written, though the folder it leads to is the user's own.
TEST_F(ReplaceFileTest, AFolderLinkOfAnotherUserOnTheWayIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    const uid_t me = ::geteuid();
    for (const uid_t owner : {me, OtherUser}) {
        for (const bool throughOthersFolder : {false, true}) {
            SCOPED_TRACE(testing::Message() << "link owner " << owner << ", through a folder of "
                                            << (throughOthersFolder ? "another user" : "mine"));
            const TempFolder place, others, notes;
            notes.Write("ichi.txt", oldBytes); // the user's own folder, where the chain ends
            // ichi.txt -> shared/ichi.txt, shared -> notes; or ichi.txt -> others/sub/ichi.txt,
            // sub -> notes, in another user's folder.
            const std::filesystem::path folderLink =
                throughOthersFolder ? others / "sub" : place / "shared";
            std::filesystem::create_symlink(notes.path(), folderLink);
            std::filesystem::create_symlink(folderLink / "ichi.txt", place / "ichi.txt");
            Chown(folderLink, owner);
            if (throughOthersFolder)
                Chown(others.path(), OtherUser);
            if (owner == me) {
                ReplaceFile(Folder(place.path()), "ichi.txt", newBytes);
                EXPECT_EQ(notes.Read("ichi.txt"), newBytes);
                continue;
            }
            const auto failure =
                ExpectFailure([&] { ReplaceFile(Folder(place.path()), "ichi.txt", newBytes); },
                              FailureKind::AnotherUsersLink);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->file, place / "ichi.txt");
            EXPECT_EQ(failure->link, folderLink);
            EXPECT_EQ(notes.Read("ichi.txt"), oldBytes);
            EXPECT_EQ(notes.FileCount(), 1);
            EXPECT_EQ(std::filesystem::read_symlink(place / "ichi.txt"), folderLink / "ichi.txt");
        }
    }
}

// A link's target may have a name as long as the system allows: the temporary file's name takes
// only as much of it as fits, and the next save still knows its leftovers.
TEST_F(ReplaceFileTest, ATargetWithTheLongestNameIsSaved) {
    const std::string target(255, 't');
    std::filesystem::remove(File());
    std::filesystem::create_symlink(target, File());
    const std::string leftover = target.substr(0, 228) + ".season-schedule-Ab12Cd.tmp";
    folder.Write(leftover, "killed save");
    Age(folder / leftover, 3600);
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes);
    EXPECT_EQ(folder.Read(target), newBytes);
    EXPECT_FALSE(std::filesystem::exists(folder / leftover));
    EXPECT_EQ(folder.FileCount(), 2);
}

// 0 when the save fails with AnotherUsersFile and EPERM; 3: another failure; 4: no failure.
int SaveExpectingAnotherUsersFile(const std::filesystem::path &folder, std::string_view bytes) {
    try {
        ReplaceFile(Folder(folder), "ichi.txt", bytes);
    } catch (const Failure &failure) {
        return failure.kind == FailureKind::AnotherUsersFile && failure.systemError == EPERM ? 0
                                                                                             : 3;
    }
    return 4;
}

// In a shared folder such as /tmp (sticky, writable by all), only the owner of a file may
// replace it: the failure says so rather than blaming the folder's permissions. It is the folder
// the file stands in that counts, also at the end of the user's link from a folder of their own.
TEST_F(ReplaceFileTest, AnotherUsersFileInASharedFolderIsNamedAsSuch) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
    // Another user, who may write to the folder but does not own "ichi.txt" (root does).
    EXPECT_EQ(AsAnotherUser([&] { return SaveExpectingAnotherUsersFile(folder.path(), newBytes); }),
              0)
        << "100: no other user; 3: another failure; 4: no failure";
    EXPECT_EQ(folder.Read("ichi.txt"), oldBytes);
    EXPECT_EQ(folder.FileCount(), 1);

    // That user's own link, in their own folder, to root's file in the shared folder.
    std::filesystem::create_directory(folder / "mine");
    Chown(folder / "mine", OtherUser);
    std::filesystem::create_symlink(File(), folder / "mine" / "ichi.txt");
    Chown(folder / "mine" / "ichi.txt", OtherUser);
    EXPECT_EQ(
        AsAnotherUser([&] { return SaveExpectingAnotherUsersFile(folder / "mine", newBytes); }), 0);
    EXPECT_EQ(folder.Read("ichi.txt"), oldBytes);
    EXPECT_EQ(folder.FileCount(), 2);
}

// A pipe or folder in the file's place, or a device at the end of its link, is never replaced
// by a regular file, nor opened.
TEST_F(ReplaceFileTest, NothingButARegularFileIsReplaced) {
    const bool device = MakeDevice(folder / "null", 3);
    const struct {
        const char *name;
        std::function<void()> make;
        std::filesystem::path watched;
    } cases[] = {
        {"link to a device", [&] { std::filesystem::create_symlink("null", File()); },
         folder / "null"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); }, File()},
        {"folder", [&] { std::filesystem::create_directory(File()); }, File()},
    };
    for (const auto &c : cases) {
        if (c.watched == folder / "null" && !device)
            continue;
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        c.make();
        const int count = folder.FileCount();
        const OpenWatch watch(c.watched);
        ExpectFailure([&] { ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes); },
                      FailureKind::NotRegularFile);
        EXPECT_EQ(watch.Opens(), 0);
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
        EXPECT_EQ(folder.FileCount(), count);
        std::filesystem::remove(File());
    }
    if (device) {
        EXPECT_TRUE(std::filesystem::is_character_file(folder / "null"));
    }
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
        ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes);
        EXPECT_EQ(ModeOf(File()), c.mode);
    }
}

// While a save writes a new ichi.txt into a folder others may search, no other user can open the
// temporary file, so none can hold a lock on it; its lock is tried without waiting, and a file
// whose lock is held all the same (by root) is given up for another name. The new file gets its
// final mode before the rename.
TEST_F(ReplaceFileTest, NoOtherUserCanOpenOrHoldUpTheTemporaryFile) {
    std::filesystem::remove(File());
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const mode_t savedMask = ::umask(022);
    const ScopeGuard restore([&] { ::umask(savedMask); });
    std::vector<std::string> names = {"Held01", "Free01"};
    SaveSteps steps;
    steps.randomLetters = [&] {
        const std::string letters = names.front();
        names.erase(names.begin());
        return letters;
    };
    std::vector<int> operations;
    steps.lock = [&](int fd, int operation) {
        operations.push_back(operation);
        if (operations.size() == 1) { // someone holds the first file's lock: never wait for it
            errno = EWOULDBLOCK;
            return -1;
        }
        return ::flock(fd, operation);
    };
    mode_t modeWhileWritten = 0;
    int otherUsersOpen = -1;
    steps.write = [&](int fd, const void *data, std::size_t size) {
        struct stat status;
        EXPECT_EQ(::fstat(fd, &status), 0);
        modeWhileWritten = status.st_mode & 07777;
        const std::filesystem::path temporary = folder / "ichi.txt.season-schedule-Free01.tmp";
        otherUsersOpen = AsAnotherUser([&] {
            const int opened = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
            return opened >= 0 ? 0 : errno == EACCES ? 1 : 2;
        });
        return ::write(fd, data, size);
    };
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, steps);
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
    EXPECT_EQ(ModeOf(File()), 0644);
    EXPECT_EQ(modeWhileWritten, 0600);
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front(), LOCK_EX | LOCK_NB);
    EXPECT_TRUE(names.empty()) << "the file whose lock was held is given up";
    EXPECT_EQ(folder.FileCount(), 1);
    if (otherUsersOpen != 100) { // root: another user tried
        EXPECT_EQ(otherUsersOpen, 1) << "another user could open the temporary file";
    }
}

// Leftovers of killed saves go: the user's own regular files of the exact name, more than a
// minute old (or dated more than a minute ahead) and locked by no running save. Everything else
// stays.
TEST_F(ReplaceFileTest, NextSaveRemovesOnlyLeftoversOfKilledSaves) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char *name;
        bool removed;
        int age = 3600; // seconds
        bool locked = false;
        bool otherUsers = false;
    } files[] = {
        {"ichi.txt.season-schedule-Ab12Cd.tmp", true},
        {"ichi.txt.season-schedule-zzzzzz.tmp", true},
        {"ichi.txt.season-schedule-Older1.tmp", true, 75},
        {"ichi.txt.season-schedule-Young1.tmp", false, 45},
        {"ichi.txt.season-schedule-Ahead1.tmp", true, -3600}, // left before the clock went back
        {"ichi.txt.season-schedule-Ahead2.tmp", false, -45},
        {"ichi.txt.season-schedule-Locked.tmp", false, 3600, true}, // a save that runs
        {"ichi.txt.season-schedule-Fresh1.tmp", false, 0},          // just created
        {"ichi.txt.season-schedule-Other1.tmp", !root, 3600, false, true},
        {"ichi.txt.season-schedule-Ab12C.tmp", false},
        {"ichi.txt.season-schedule-Ab12Cde.tmp", false},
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
        if (f.otherUsers && root)
            Chown(folder / f.name, OtherUser);
        Age(folder / f.name, f.age);
        if (!f.locked)
            continue;
        locks.push_back(::open((folder / f.name).c_str(), O_RDONLY));
        ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
    // A folder, a link and a pipe with a leftover's name are not files of a save either; the pipe
    // is not even opened.
    std::filesystem::create_directory(folder / "ichi.txt.season-schedule-Folder.tmp");
    std::filesystem::create_symlink("ichi.txt.bak", folder / "ichi.txt.season-schedule-Linked.tmp");
    ASSERT_EQ(::mkfifo((folder / "ichi.txt.season-schedule-Piped1.tmp").c_str(), 0600), 0);
    for (const char *name :
         {"ichi.txt.season-schedule-Folder.tmp", "ichi.txt.season-schedule-Linked.tmp",
          "ichi.txt.season-schedule-Piped1.tmp"})
        Age(folder / name, 3600);
    const OpenWatch pipe(folder / "ichi.txt.season-schedule-Piped1.tmp");

    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes);
    EXPECT_EQ(pipe.Opens(), 0);

    for (const auto &f : files) {
        EXPECT_EQ(std::filesystem::exists(folder / f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "ichi.txt.season-schedule-Folder.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "ichi.txt.season-schedule-Linked.tmp"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "ichi.txt.season-schedule-Piped1.tmp"));
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
    for (const int fd : locks)
        ::close(fd);
}

// A leftover that another file replaces under its name while the sweep takes its lock is not the
// leftover any more: the file now under that name stays.
TEST_F(ReplaceFileTest, AFileThatTookALeftoversNameStays) {
    const std::string leftover = "ichi.txt.season-schedule-Ab12Cd.tmp";
    folder.Write(leftover, "killed save");
    Age(folder / leftover, 3600);
    SaveSteps steps;
    int locks = 0;
    steps.lock = [&](int fd, int operation) {
        if (++locks == 2) { // the sweep's try, after the new file's own lock
            folder.Write("newcomer", "someone's file");
            std::filesystem::rename(folder / "newcomer", folder / leftover);
        }
        return ::flock(fd, operation);
    };
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, steps);
    EXPECT_EQ(folder.Read(leftover), "someone's file");
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
}

// A temporary name that is taken already, even by a file just made, is never written through:
// the save takes another name.
TEST_F(ReplaceFileTest, ATakenTemporaryNameIsLeftAlone) {
    const std::string taken = "ichi.txt.season-schedule-AAAAAA.tmp";
    folder.Write(taken, "someone's file");
    std::vector<std::string> names = {"AAAAAA", "BBBBBB"};
    SaveSteps steps;
    steps.randomLetters = [&] {
        const std::string letters = names.front();
        names.erase(names.begin());
        return letters;
    };
    ReplaceFile(Folder(folder.path()), "ichi.txt", newBytes, steps);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(folder.Read(taken), "someone's file");
    EXPECT_EQ(folder.Read("ichi.txt"), newBytes);
    EXPECT_EQ(folder.FileCount(), 2);
}

} // namespace
