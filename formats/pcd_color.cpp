// The tables of the Photo CD color conversion, filled once by the formula in
// double precision.
#include "formats/pcd_color.h"

#include <algorithm>
#include <vector>

namespace {

// The first converter constructed fills two 65536-entry tables, red by luma and V, blue by luma
// and U; later converters only take pointers to them.
constexpr int kChromaUOffset = 156;
constexpr int kChromaVOffset = 137;

BYTE TruncateAndClamp(double value)
{
    // Converting to int first keeps out-of-range values defined: luma and V both 255 give 561.3,
    // then 561, then 255.
    const int truncated = static_cast<int>(value);
    return static_cast<BYTE>(std::min(std::max(truncated, 0), 255));
}

struct TwoSampleTables {
    std::vector<BYTE> red;
    std::vector<BYTE> blue;
    TwoSampleTables() : red(65536), blue(65536)
    {
        for (int luma = 0; luma < 256; ++luma) {
            for (int chroma = 0; chroma < 256; ++chroma) {
                red[luma * 256 + chroma] = TruncateAndClamp(1.3584 * luma + 1.8215 * (chroma - kChromaVOffset));
                blue[luma * 256 + chroma] = TruncateAndClamp(1.3584 * luma + 2.2179 * (chroma - kChromaUOffset));
            }
        }
    }
};

const TwoSampleTables& Tables()
{
    // Built on the first call and never changed, so the pointers converters keep stay valid until
    // program exit.
    static const TwoSampleTables tables;
    return tables;
}

}  // namespace

CPcdColorConverter::CPcdColorConverter() : m_red(Tables().red.data()), m_blue(Tables().blue.data()) {}
