// A system without converters, as a minimal one may be: this program's own iconv_open and
// ucnv_open take the place of the C library's and ICU's, and fail. ASCII and UTF-8 files need no
// converter; any other gets a failure that names the encoding.

#include "decode_text.h"
#include "expect_failure.h"
#include "position_file.h"
#include "schedule_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <unicode/ucnv.h>

extern "C" iconv_t iconv_open(const char *, const char *) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

// ICU's header renames it to the versioned name ICU exports, which this then takes the place of.
extern "C" UConverter *ucnv_open(const char *, UErrorCode *status) {
    *status = U_FILE_ACCESS_ERROR;
    return nullptr;
}

using namespace schedule;

namespace {

TEST(WithoutConverters, AsciiAndUtf8FilesAreReadAsTheyAre) {
    TempFolder folder;
    folder.Write("nittei.txt", "4/7 Opening game, 18:00\r\n\"4/8 Tokyo, away\"\r\n");
    folder.Write("ichi.txt", " 1500 \r\n 3000 \r\n");
    EXPECT_EQ(ReadScheduleFile(Folder(folder.path())),
              (ScheduleTable{"4/7 Opening game", "18:00", "4/8 Tokyo, away"}));
    const std::optional<WindowPosition> position = LoadWindowPosition(Folder(folder.path()));
    ASSERT_TRUE(position);
    EXPECT_EQ(position->Top, 1500);
    EXPECT_EQ(position->Left, 3000);

    folder.Write("nittei.txt", "開幕戦\n");
    EXPECT_EQ(ReadScheduleFile(Folder(folder.path())), ScheduleTable{"開幕戦"});
}

TEST(WithoutConverters, OtherEncodingsFailNamingTheEncoding) {
    // Each failure carries the reason of the library that failed: the C library's errno, or
    // ICU's own error name.
    const struct {
        std::string bytes;
        const char *encoding;
        int systemError;
        const char *libraryError;
    } files[] = {
        {"\x8A\x4A\x96\x8B\x90\xED\r\n", "Shift_JIS", EINVAL, ""},
        {"\xFF\xFE\x8B\x95\r\0\n\0", "UTF-16LE", EINVAL, ""},
        {"\x1B$B3+Kk@o\x1B(B\r\n", "ISO-2022-JP", 0, "U_FILE_ACCESS_ERROR"},
    };
    for (const auto &f : files) {
        const auto failure = ExpectFailure([&] { (void)DecodeText(f.bytes, "nittei.txt"); },
                                           FailureKind::NoConverter);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->detail, f.encoding);
        EXPECT_EQ(failure->file, "nittei.txt");
        EXPECT_EQ(failure->systemError, f.systemError) << f.encoding;
        EXPECT_EQ(failure->libraryError, f.libraryError) << f.encoding;
    }
}

} // namespace
