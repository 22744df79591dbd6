// The picture path on one small file of each format and variant: the
// packed DIB it gives must be the picture ImageMagick reads from the file,
// and the size query must tell that picture's size.
#include "formats/picture_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tests/support/picture_samples.h"
#include "tests/support/temp_dir.h"

using testing_support::PictureSample;
using testing_support::PictureSamples;
using testing_support::TempDir;

namespace {

std::vector<std::uint8_t> TakeBlock(PackedDib dib)
{
    EXPECT_EQ(GlobalLockCount(dib), 0) << "handed out locked";
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(dib));
    GlobalUnlock(dib);
    FreeDib(dib);
    return copy;
}

class PicturePath : public ::testing::TestWithParam<PictureSample> {
protected:
    void SetUp() override
    {
        if (!testing_support::HavePictureTools()) GTEST_SKIP() << "ImageMagick and netpbm are not installed";
    }
    TempDir m_dir;
};

TEST_P(PicturePath, GivesThePictureImageMagickReads)
{
    const PictureSample& sample = GetParam();
    const auto path = testing_support::MakePictureSample(m_dir.path(), sample);
    ASSERT_TRUE(path);
    const auto reference = testing_support::ReferencePicture(*path);
    ASSERT_TRUE(reference) << "ImageMagick cannot read " << *path;

    const DWORD blocks = GlobalBlockCount();
    const PictureRead read = ReadPictureFile(path->c_str());
    ASSERT_NE(read.dib, nullptr) << DescribePictureProblem(read.problem);
    EXPECT_EQ(read.problem, PictureProblem::None) << DescribePictureProblem(read.problem);
    EXPECT_STREQ(read.format, sample.format);
    const std::vector<std::uint8_t> block = TakeBlock(read.dib);
    EXPECT_EQ(GlobalBlockCount(), blocks) << "a block was left behind";

    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_TRUE(header.biBitCount == 24 || header.biBitCount <= 8) << header.biBitCount;
    EXPECT_EQ(header.biCompression, BI_RGB);
    const auto pixels = testing_support::PackedDibPixels(block);
    ASSERT_TRUE(pixels) << "not a whole packed DIB";
    EXPECT_EQ(testing_support::PictureDifference(*reference, *pixels, sample.tolerance), "");

    SIZE size{-1, -1};
    ASSERT_EQ(GetPictureFileSize(path->c_str(), &size), TRUE);
    EXPECT_EQ(size.cx, reference->width);
    EXPECT_EQ(size.cy, reference->height);
}

INSTANTIATE_TEST_SUITE_P(Samples, PicturePath, ::testing::ValuesIn(PictureSamples()),
                         [](const ::testing::TestParamInfo<PictureSample>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
