// The Photo CD color conversion against its definition in double precision,
// for every luma and chroma sample there can be.
#include "formats/pcd_color.h"

#include <gtest/gtest.h>

#include "tests/formats/pcd_fixture.h"

namespace {

// Walks all 256 x 256 x 256 combinations of luma and two chroma bytes through one converter and
// compares each result with ExpectedPcdColor. No sampling is involved, so a single wrong entry or
// rounding step shows.
TEST(PcdColor, EveryInputConvertsAsTheDefinitionSays)
{
    const CPcdColorConverter colors;
    long mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        for (int u = 0; u < 256; ++u) {
            for (int v = 0; v < 256; ++v) {
                BYTE bgr[3];
                colors.Convert(static_cast<BYTE>(y), static_cast<BYTE>(u), static_cast<BYTE>(v), bgr);
                std::uint8_t rgb[3];
                pcd_test::ExpectedPcdColor(y, u, v, rgb);
                // The converter writes blue, green, red while the definition gives red, green,
                // blue, so the outer two components are compared crosswise.
                if (bgr[0] == rgb[2] && bgr[1] == rgb[1] && bgr[2] == rgb[0]) continue;
                // Every mismatch is counted, but only the first five are printed, since one wrong
                // constant could produce millions of them.
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "Y " << y << " U " << u << " V " << v << ": got " << int{bgr[2]} << ","
                                  << int{bgr[1]} << "," << int{bgr[0]} << " want " << int{rgb[0]} << "," << int{rgb[1]}
                                  << "," << int{rgb[2]};
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
