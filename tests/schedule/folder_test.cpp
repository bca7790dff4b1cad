// The program's folder held open: files found from it wherever it moves, its removal told as
// such, links followed only where the user (or root) made them, and the reasons of a folder that
// cannot be opened kept.

#include "another_user.h"
#include "expect_failure.h"
#include "folder.h"
#include "read_file.h"
#include "replace_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace schedule;

namespace {

// Moved, the folder is still where its files are read and saved, and where messages say they
// are, though a new folder took its old name; removed, it is told as removed, and nothing is
// written in the new folder of its name.
TEST(Folder, IsFollowedWhereverItMovesAndToldWhenRemoved) {
    const TempFolder root;
    const std::filesystem::path first = root / "program", moved = root / "moved";
    std::filesystem::create_directory(first);
    const Folder folder(first);
    std::filesystem::rename(first, moved);
    std::filesystem::create_directory(first);
    root.Write("moved/nittei.txt", "E0\r\n");
    EXPECT_EQ(ReadWholeFile(folder, "nittei.txt", 100), "E0\r\n");
    ReplaceFile(folder, "ichi.txt", " 15 \r\n 30 \r\n");
    EXPECT_EQ(root.Read("moved/ichi.txt"), " 15 \r\n 30 \r\n");
    EXPECT_EQ(folder.Shown("nittei.txt"), moved / "nittei.txt");
    EXPECT_FALSE(folder.Removed());

    std::filesystem::remove_all(moved);
    EXPECT_TRUE(folder.Removed());
    for (const auto &action :
         {std::function<void()>([&] { (void)ReadWholeFile(folder, "nittei.txt", 100); }),
          std::function<void()>([&] { ReplaceFile(folder, "ichi.txt", "x"); })}) {
        const auto failure = ExpectFailure(action, FailureKind::ProgramFolderGone);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, first);
    }
    EXPECT_TRUE(std::filesystem::is_empty(first));
}

// A folder that could not be opened at start gives the system's reason where its files are used:
// missing, the schedule is not found; not searchable, it cannot be read or saved, and says why.
TEST(Folder, OneThatCannotBeOpenedGivesTheSystemsReason) {
    const TempFolder root;
    const auto missing =
        ExpectFailure([&] { (void)ReadWholeFile(Folder(root / "gone"), "nittei.txt", 100); },
                      FailureKind::FileNotFound);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->file, root / "gone" / "nittei.txt");

    std::filesystem::create_directories(root / "closed" / "program");
    ::chmod((root / "closed").c_str(), 0700);
    ::chmod(root.path().c_str(), 0755);
    const auto openedAsOtherUser = [&] {
        const Folder folder(root / "closed" / "program");
        try {
            (void)ReadWholeFile(folder, "nittei.txt", 100);
            return 4;
        } catch (const Failure &failure) {
            if (failure.kind != FailureKind::CannotRead || failure.systemError != EACCES)
                return 3;
        }
        try {
            ReplaceFile(folder, "ichi.txt", "x");
            return 4;
        } catch (const Failure &failure) {
            return failure.kind == FailureKind::CannotWrite && failure.systemError == EACCES ? 0
                                                                                             : 3;
        }
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    EXPECT_EQ(AsAnotherUser(openedAsOtherUser), 0)
        << "100: no other user; 3: another failure; 4: no failure";
}

// Root's links are followed as the user's own (root may change any file anyway): a system whose
// folders are links (/home to /var/home) still saves through them. Another user's are not.
TEST(Folder, LinksOfRootAreFollowedForEveryone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const TempFolder place, notes;
    ::chmod(place.path().c_str(), 0755);
    ::chown(notes.path().c_str(), OtherUser, OtherUser);
    ::chown(place.path().c_str(), OtherUser, OtherUser);
    std::filesystem::create_symlink(notes.path(), place / "system"); // root's
    std::filesystem::create_symlink(place / "system" / "ichi.txt", place / "ichi.txt");
    ::lchown((place / "ichi.txt").c_str(), OtherUser, OtherUser); // the user's
    EXPECT_EQ(AsAnotherUser([&] {
                  try {
                      ReplaceFile(Folder(place.path()), "ichi.txt", "saved");
                      return 0;
                  } catch (const Failure &) {
                      return 3;
                  }
              }),
              0)
        << "100: no other user; 3: the save failed";
    EXPECT_EQ(notes.Read("ichi.txt"), "saved");
}

// A link's ".." goes up from the folder the link stands in, also in the middle of its target
// ("sub/../../data"), for reading and for saving alike.
TEST(Folder, ALinksDotDotGoesUpFromWhereTheLinkStands) {
    const TempFolder root;
    std::filesystem::create_directories(root / "program" / "sub");
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "program" / "data"); // a decoy of the same name
    root.Write("data/nittei.txt", "E0\r\n");
    root.Write("program/data/nittei.txt", "decoy\r\n");
    std::filesystem::create_symlink("sub/../../data/nittei.txt", root / "program" / "nittei.txt");
    std::filesystem::create_symlink("../data/ichi.txt", root / "program" / "ichi.txt");
    const Folder folder(root / "program");
    EXPECT_EQ(ReadWholeFile(folder, "nittei.txt", 100), "E0\r\n");
    ReplaceFile(folder, "ichi.txt", " 15 \r\n 30 \r\n");
    EXPECT_EQ(root.Read("data/ichi.txt"), " 15 \r\n 30 \r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "program" / "data" / "ichi.txt"));
}

// The schedule reached through a loop of the user's own links is a broken link, named as the
// link where the way breaks, not a file that cannot be read; one leading into a missing folder
// is a schedule not found.
TEST(Folder, AScheduleBehindALoopOfLinksIsABrokenLink) {
    const TempFolder root;
    std::filesystem::create_symlink("other.txt", root / "nittei.txt");
    std::filesystem::create_symlink("nittei.txt", root / "other.txt");
    const Folder folder(root.path());
    const auto loop =
        ExpectFailure([&] { (void)ReadWholeFile(folder, "nittei.txt", 100); },
                      FailureKind::BrokenLink);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->systemError, ELOOP);
    EXPECT_EQ(loop->file, root / "nittei.txt");

    std::filesystem::remove(root / "nittei.txt");
    std::filesystem::create_symlink("gone/nittei.txt", root / "nittei.txt");
    EXPECT_TRUE(ExpectFailure([&] { (void)ReadWholeFile(folder, "nittei.txt", 100); },
                              FailureKind::FileNotFound));
}

} // namespace
