// The GIF reader's byte source over the file's bytes: what each request
// returns, and how the end of the bytes is told.
#include <gtest/gtest.h>

#include <vector>

#include "formats/gif_context.h"

using gif_detail::GifByteSource;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

class GifByteSourceTest : public ::testing::Test {
protected:
    // Reads `count` bytes into a buffer of sentinels one byte longer.
    short Read(short count, std::vector<std::uint8_t>& out)
    {
        out.assign(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0xEE);
        return m_source.Read(out.data(), count);
    }

    std::vector<std::uint8_t> m_bytes = Pattern(20000);
    CPictureInput m_input{m_bytes.data(), static_cast<DWORD>(m_bytes.size())};
    GifByteSource m_source{m_input};
};

TEST_F(GifByteSourceTest, RequestsFollowOneAnother)
{
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(4, out), 4);
    ASSERT_EQ(Read(6, out), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 6), std::vector<std::uint8_t>({4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(out[6], 0xEE) << "wrote past the request";
    EXPECT_FALSE(m_source.RanShort());
}

TEST_F(GifByteSourceTest, TheEndReturnsWhatArrivedThenZero)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 19996 / 4; ++i)
        ASSERT_EQ(Read(4, out), 4);
    ASSERT_EQ(m_source.Remaining(), 4u);
    ASSERT_EQ(Read(10, out), 4);
    EXPECT_TRUE(m_source.RanShort()) << "the end of the bytes went unnoticed";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], m_bytes[19996 + i]);
    EXPECT_EQ(out[4], 0xEE) << "bytes the file did not supply were written";
    EXPECT_EQ(Read(1, out), 0);
}

TEST_F(GifByteSourceTest, AFieldCutShortReadsAsZero)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 19998 / 2; ++i)
        ASSERT_EQ(Read(2, out), 2);
    std::uint8_t field[5] = {9, 9, 9, 9, 9};
    m_source.ReadField(field, sizeof field);
    EXPECT_EQ(field[0], m_bytes[19998]);
    EXPECT_EQ(field[1], m_bytes[19999]);
    EXPECT_EQ(field[2], 0);
    EXPECT_EQ(field[4], 0);
}

TEST_F(GifByteSourceTest, EmptyRequestsReadNothing)
{
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Read(0, out), 0);
    EXPECT_EQ(Read(-5, out), 0);
    EXPECT_EQ(out[0], 0xEE);
    ASSERT_EQ(Read(1, out), 1);
    EXPECT_EQ(out[0], 0) << "an empty request consumed a byte";
}

}  // namespace
