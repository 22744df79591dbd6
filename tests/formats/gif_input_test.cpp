// The GIF reader's buffered byte source: what each request returns, and when
// the file is read again.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif_context.h"
#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

using gif_detail::GifByteSource;
using gif_detail::kInputBufferSize;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Gives byte i the value (i + seed) % 251, so a wrong offset shows up as a wrong value. 251 is
// odd, so bytes a power of two apart differ too. With fewer than 252 bytes and seed 0, each byte
// equals its own offset.
std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t seed = 0)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((i + seed) % 251);
    return bytes;
}

class GifByteSourceTest : public ::testing::Test {
protected:
    // The fixture keeps the handle it gives the source, so a test can move or close the file
    // underneath it.
    void Open(const std::vector<std::uint8_t>& contents)
    {
        WriteFile(m_path, contents);
        OFSTRUCT info;
        m_file = OpenFile(m_path.c_str(), &info, OF_READ);
        ASSERT_GT(m_file, 0);
        m_source = std::make_unique<GifByteSource>(m_file);
    }
    void TearDown() override
    {
        // Zero means there is nothing to close: no file was opened, or the test closed it itself.
        if (m_file > 0) _lclose(m_file);
    }
    // Reads `count` bytes into a buffer of sentinels one byte longer.
    short Read(short count, std::vector<std::uint8_t>& out)
    {
        // Refilled on each call, so bytes from an earlier read cannot pass for new ones. A
        // negative count still leaves one sentinel to check.
        out.assign(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0xEE);
        return m_source->Read(out.data(), count);
    }

    // Must be declared before m_path, whose initializer uses it.
    TempDir m_dir;
    std::string m_path = m_dir / "bytes.gif";
    HFILE m_file = 0;
    std::unique_ptr<GifByteSource> m_source;
};

TEST_F(GifByteSourceTest, SmallRequestsAreServedFromOneRefill)
{
    Open(Pattern(20));
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(4, out), 4);
    // The file changes under the open handle; what was buffered is still handed out.
    WriteFile(m_path, Pattern(20, 100));
    // Unbuffered reading would return the new contents here, 104 and up, instead of 4 to 9.
    ASSERT_EQ(Read(6, out), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 6), std::vector<std::uint8_t>({4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(out[6], 0xEE) << "wrote past the request";
}

TEST_F(GifByteSourceTest, RequestAcrossARefillTakesTheRestFromTheNextRead)
{
    // The first read leaves 4 bytes in the buffer, so the request for 10 needs those 4 and the 6
    // that follow in the file.
    const auto contents = Pattern(kInputBufferSize + 6);
    Open(contents);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(kInputBufferSize - 4, out), kInputBufferSize - 4);
    ASSERT_EQ(Read(10, out), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], contents[kInputBufferSize - 4 + i]) << "byte " << i;
}

TEST_F(GifByteSourceTest, EndOfFileReturnsWhatArrivedThenZero)
{
    // With exactly one buffer of data, the end is met only when a second refill is tried.
    const auto contents = Pattern(kInputBufferSize);
    Open(contents);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(kInputBufferSize - 4, out), kInputBufferSize - 4);
    EXPECT_FALSE(m_source->RanShort());
    ASSERT_EQ(Read(10, out), 4);
    EXPECT_TRUE(m_source->RanShort()) << "the end of the file went unnoticed";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], contents[kInputBufferSize - 4 + i]);
    EXPECT_EQ(out[4], 0xEE) << "bytes the file did not supply were written";
    EXPECT_EQ(Read(1, out), 0);
}

TEST_F(GifByteSourceTest, AfterTheEndTheFileIsTriedAgain)
{
    Open(Pattern(3));
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(5, out), 3);
    // The temporary stream is destroyed at the end of this statement, which flushes both bytes
    // before the next read.
    std::ofstream(m_path, std::ios::binary | std::ios::app).write("\x41\x42", 2);
    ASSERT_EQ(Read(2, out), 2);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0x42);
}

TEST_F(GifByteSourceTest, AFailedReadReturnsMinusOneAndKeepsWhatWasCopied)
{
    const auto contents = Pattern(kInputBufferSize);
    Open(contents);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(kInputBufferSize - 4, out), kInputBufferSize - 4);
    _lclose(m_file);  // the next refill fails
    // The result is -1 and not 4, although the 4 buffered bytes do reach the caller.
    EXPECT_EQ(Read(10, out), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], contents[kInputBufferSize - 4 + i]);
    EXPECT_EQ(Read(1, out), -1) << "a failure must be reported again, not hidden by stale bytes";
    // Keeps TearDown from closing the handle a second time.
    m_file = 0;
}

TEST_F(GifByteSourceTest, EmptyRequestsReadNothing)
{
    Open(Pattern(8));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Read(0, out), 0);
    EXPECT_EQ(Read(-5, out), 0);
    EXPECT_EQ(out[0], 0xEE);
    ASSERT_EQ(Read(1, out), 1);
    EXPECT_EQ(out[0], 0) << "an empty request consumed a byte";
}

TEST_F(GifByteSourceTest, ResetForgetsTheBufferedBytes)
{
    Open(Pattern(20));
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Read(4, out), 4);
    // Moving the handle alone would not be noticed, since bytes 4 to 19 are still buffered. Forget
    // makes the next read refill from offset 10.
    ASSERT_EQ(_llseek(m_file, 10, 0), 10);
    m_source->Forget();
    ASSERT_EQ(Read(2, out), 2);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 11);
}

}  // namespace
