// The framework's wrappers own their platform objects.
#include "platform/afx/gdi_objects.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

namespace {

TEST(CGdiObject, DestructorDeletesThePlatformObject)
{
    // Counts are compared with this starting value, so objects that exist already do not matter.
    const std::size_t before = GdiObjectCount();
    HBRUSH handle = nullptr;
    {
        CBrush brush(RGB(9, 8, 7));
        // The handle is copied out of the block so it can still be looked up after the wrapper is
        // gone.
        handle = brush;
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(FindGdiObjectAs<BrushObject>(handle, GdiKind::Brush)->color, RGB(9, 8, 7));
        EXPECT_EQ(GdiObjectCount(), before + 1);
    }
    EXPECT_EQ(GdiObjectCount(), before);
    EXPECT_EQ(FindGdiObject(handle), nullptr);
}

TEST(CGdiObject, AttachDetachAndDelete)
{
    const std::size_t before = GdiObjectCount();
    LOGPALETTE logPalette{0x300, 1, {{10, 20, 30, 0}}};
    CPalette palette;
    EXPECT_EQ(palette.Attach(nullptr), FALSE);
    HPALETTE handle = CreatePalette(&logPalette);
    EXPECT_EQ(palette.Attach(handle), TRUE);
    EXPECT_EQ(static_cast<HPALETTE>(palette), handle);
    HPALETTE other = CreatePalette(&logPalette);
    EXPECT_EQ(palette.Attach(other), FALSE);  // one object at a time; the first stays
    EXPECT_EQ(palette.m_hObject, handle);
    // The refused palette still belongs to the test. Without this call the final count would be
    // before + 1.
    DeleteObject(other);

    // Detach hands the object back to the caller and leaves the wrapper empty, which is why the
    // DeleteObject that follows has nothing to delete and returns FALSE.
    EXPECT_EQ(palette.Detach(), handle);
    EXPECT_EQ(palette.m_hObject, nullptr);
    EXPECT_EQ(palette.DeleteObject(), FALSE);
    EXPECT_NE(FindGdiObject(handle), nullptr);  // detached, not deleted
    // Attached again, the palette belongs to the wrapper once more, so its DeleteObject now ends
    // the platform object.
    EXPECT_EQ(palette.Attach(handle), TRUE);
    EXPECT_EQ(palette.DeleteObject(), TRUE);
    EXPECT_EQ(FindGdiObject(handle), nullptr);
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(CGdiObject, CreateFunctionsReportFailure)
{
    const std::size_t before = GdiObjectCount();
    CPalette palette;
    EXPECT_EQ(palette.CreatePalette(nullptr), FALSE);
    CBrush brush;
    EXPECT_EQ(brush.CreateSolidBrush(RGB(0, 0, 0)), TRUE);
    EXPECT_EQ(brush.CreateSolidBrush(RGB(1, 1, 1)), FALSE);  // holds one already; the new one is not kept
    // One brush is left, the first. Had the refused second one stayed alive, the count would be
    // before + 2; the failed palette adds nothing either.
    EXPECT_EQ(GdiObjectCount(), before + 1);
}

}  // namespace
