#include "text_converter.h"

#include "failure.h"

#include <cerrno>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/utypes.h>

namespace schedule {
namespace {

struct IconvCloser {
    void operator()(std::remove_pointer_t<iconv_t> *handle) const noexcept {
        ::iconv_close(handle);
    }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

struct IcuCloser {
    void operator()(UConverter *converter) const noexcept { ucnv_close(converter); }
};
using IcuConverter = std::unique_ptr<UConverter, IcuCloser>;

[[noreturn]] void ThrowNoConverter(const std::filesystem::path &source, int error,
                                   const char *shownName) {
    throw Failure{.kind = FailureKind::NoConverter,
                  .file = source,
                  .systemError = error,
                  .detail = shownName};
}

// ICU says what went wrong by an error code of its own, not errno.
[[noreturn]] void ThrowIcuFailure(const std::filesystem::path &source, UErrorCode status,
                                  const char *shownName) {
    throw Failure{.kind = FailureKind::NoConverter,
                  .file = source,
                  .detail = shownName,
                  .libraryError = u_errorName(status)};
}

// Each invalid or unmapped character becomes U+FFFD: ICU's own substitute is U+001A, a control
// character that shows nothing, for some converters (EUC-JP).
void ReplaceWithReplacementCharacter(const void *, UConverterToUnicodeArgs *args, const char *,
                                     int32_t, UConverterCallbackReason reason, UErrorCode *status) {
    if (reason > UCNV_IRREGULAR)
        return; // the converter is reset, closed or cloned: nothing to replace
    *status = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

} // namespace

std::optional<std::string> ConvertWithIconv(std::string_view bytes, const char *encoding,
                                            std::size_t unitSize, InvalidBytes invalid,
                                            const std::filesystem::path &source,
                                            const char *shownName) {
    const Iconv converter(::iconv_open("UTF-8", encoding));
    if (converter.get() == reinterpret_cast<iconv_t>(-1))
        ThrowNoConverter(source, errno, shownName);
    // Converted straight into the result, grown as it fills: a two-byte character gives three.
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    std::size_t used = 0;
    char *in = const_cast<char *>(bytes.data()); // iconv does not write through it
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        if (out.size() - used < 16)
            out.resize(2 * out.size());
        char *next = out.data() + used;
        std::size_t room = out.size() - used;
        const std::size_t result = ::iconv(converter.get(), &in, &inLeft, &next, &room);
        const int error = errno;
        used = static_cast<std::size_t>(next - out.data());
        if (result != static_cast<std::size_t>(-1))
            continue; // all converted
        if (error == E2BIG) {
            out.resize(2 * out.size());
            continue;
        }
        if (error != EILSEQ && error != EINVAL)
            ThrowNoConverter(source, error, shownName);
        if (invalid == InvalidBytes::Refuse)
            return std::nullopt;
        // An invalid or unfinished character: one unit goes, and the rest keeps its meaning.
        if (out.size() - used < ReplacementCharacter.size())
            out.resize(2 * out.size());
        ReplacementCharacter.copy(out.data() + used, ReplacementCharacter.size());
        used += ReplacementCharacter.size();
        const std::size_t skipped = std::min(unitSize, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    out.resize(used);
    return out;
}

std::optional<std::string> ConvertWithIcu(std::string_view bytes, const char *converterName,
                                          InvalidBytes invalid, const std::filesystem::path &source,
                                          const char *shownName) {
    UErrorCode status = U_ZERO_ERROR;
    const IcuConverter converter(ucnv_open(converterName, &status));
    if (U_FAILURE(status))
        ThrowIcuFailure(source, status, shownName);
    // Refused: the conversion stops at the first invalid byte. Replaced: U+FFFD.
    if (invalid == InvalidBytes::Refuse)
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    else
        ucnv_setToUCallBack(converter.get(), ReplaceWithReplacementCharacter, nullptr, nullptr,
                            nullptr, &status);
    IcuConverter utf8(ucnv_open("UTF-8", &status));
    if (U_FAILURE(status))
        ThrowIcuFailure(source, status, shownName);
    // Converted in steps straight into the result, grown as it fills: a character of two bytes
    // gives three, but one of half-width katakana in JIS one byte three.
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    std::size_t used = 0;
    const char *in = bytes.data();
    UChar pivot[1024];
    UChar *pivotSource = pivot, *pivotTarget = pivot;
    for (;;) {
        char *next = out.data() + used;
        ucnv_convertEx(utf8.get(), converter.get(), &next, out.data() + out.size(), &in,
                       bytes.data() + bytes.size(), pivot, &pivotSource, &pivotTarget,
                       pivot + std::size(pivot), used == 0 && in == bytes.data(), true, &status);
        used = static_cast<std::size_t>(next - out.data());
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        status = U_ZERO_ERROR;
        out.resize(2 * out.size());
    }
    if (U_FAILURE(status) && invalid == InvalidBytes::Refuse)
        return std::nullopt;
    if (U_FAILURE(status))
        ThrowIcuFailure(source, status, shownName);
    out.resize(used);
    return out;
}

} // namespace schedule
