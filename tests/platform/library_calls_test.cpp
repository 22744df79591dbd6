// A library's functions found when it is first needed: all of them, or
// none when the library or one of its functions is missing.
#include "platform/library_calls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/png_library.h"

namespace {

#define TEST_C_CALLS(CALL) CALL(strlen) CALL(strcmp)
struct CCalls {
    TEST_C_CALLS(QUIRLO_CALL_MEMBER)
};
bool FindC(void* library, CCalls& calls)
{
    return true TEST_C_CALLS(QUIRLO_FIND_CALL);
}

struct MissingCall {
    decltype(&::strlen) strlen = nullptr;
    decltype(&::strlen) no_such_function_here = nullptr;
};
bool FindWithMissing(void* library, MissingCall& calls)
{
    return true QUIRLO_FIND_CALL(strlen) QUIRLO_FIND_CALL(no_such_function_here);
}

// Another record type for each load, so that each has its own loaded copy.
struct CCallsFromNowhere : CCalls {};
bool FindFromNowhere(void* library, CCallsFromNowhere& calls)
{
    return FindC(library, calls);
}

TEST(LibraryCalls, AllFoundOrNone)
{
    const CCalls* c = platform::LoadCalls<CCalls>("libc.so.6", FindC);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->strlen("Quirlo"), 6u);
    EXPECT_LT(c->strcmp("Luxe", "de"), 0);
    EXPECT_EQ(platform::LoadCalls<MissingCall>("libc.so.6", FindWithMissing), nullptr) << "one function is missing";
    EXPECT_EQ(platform::LoadCalls<CCallsFromNowhere>("libno-such-library.so.0", FindFromNowhere), nullptr);
}

TEST(LibraryCalls, LibpngIsFoundWhole)
{
    const platform::PngCalls* png = platform::Png();
    ASSERT_NE(png, nullptr) << "libpng16.so.16 (Debian package libpng16-16) cannot be loaded";
    EXPECT_EQ(png, platform::Png()) << "loaded once";
    png_structp read = png->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    ASSERT_NE(read, nullptr) << "the library's version matches the headers";
    png->png_destroy_read_struct(&read, nullptr, nullptr);
}

}  // namespace
