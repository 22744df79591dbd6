// The GDI object table: handles told apart by kind, refused once deleted.
#include "platform/gdi/objects.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/geometry_print.h"

namespace {

// Handles are created, looked up by kind, deleted and looked up again, so that each step shows
// what the object table or a device context still knows. Deletion is expected to work once; a
// repeated one reports FALSE and a later lookup gives null. Object counts are compared with a
// count taken at the start of the test, so objects already alive do not matter.
TEST(GdiObjects, BrushesLiveUntilDeletedOnce)
{
    const std::size_t before = GdiObjectCount();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GdiObjectCount(), before + 1);
    auto* object = FindGdiObjectAs<BrushObject>(brush, GdiKind::Brush);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->color, RGB(1, 2, 3));
    EXPECT_EQ(FindGdiObjectAs<PaletteObject>(brush, GdiKind::Palette), nullptr);  // the kind is checked
    EXPECT_EQ(DeleteObject(brush), TRUE);
    EXPECT_EQ(DeleteObject(brush), FALSE);
    EXPECT_EQ(DeleteObject(nullptr), FALSE);
    EXPECT_EQ(FindGdiObject(brush), nullptr);
    EXPECT_EQ(GdiObjectCount(), before);
}

// Fonts and other kinds are deleted through the virtual destructor.
struct CountingObject : GdiObject {
    // Registers under the font kind, and only borrows the counter, which must outlive the object.
    explicit CountingObject(int* destroyed) : GdiObject(GdiKind::Font), m_destroyed(destroyed) {}
    ~CountingObject() override { ++*m_destroyed; }
    int* m_destroyed;
};

TEST(GdiObjects, DeleteObjectRunsTheObjectsDestructor)
{
    int destroyed = 0;
    // The table takes ownership here, so DeleteObject alone ends the object's life.
    HGDIOBJ handle = AddGdiObject(std::make_unique<CountingObject>(&destroyed));
    EXPECT_EQ(DeleteObject(handle), TRUE);
    EXPECT_EQ(destroyed, 1);
}

TEST(DeviceContexts, ClipIsCutToTheSurfaceAndModesAreChecked)
{
    Surface surface(30, 20);
    HDC dc = CreateSurfaceDC(surface, POINT{-4, 7}, RECT{-10, 5, 100, 15});
    DeviceContext* context = LookUpDC(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->surface, &surface);
    EXPECT_EQ(context->origin, (POINT{-4, 7}));
    // Left -10 is raised to 0 and right 100 lowered to 30. The origin does not move the clip: top
    // stays 5 although the origin's y is 7.
    EXPECT_EQ(context->clip, (RECT{0, 5, 30, 15}));

    EXPECT_EQ(LookUpDC(dc)->stretchMode, BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(dc, 9), 0);
    // Modes 0 and 9 were refused with 0, so the last accepted mode must still be set.
    EXPECT_EQ(LookUpDC(dc)->stretchMode, COLORONCOLOR);

    EXPECT_EQ(DeleteSurfaceDC(dc), TRUE);
    EXPECT_EQ(LookUpDC(dc), nullptr);
    EXPECT_EQ(DeleteSurfaceDC(dc), FALSE);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), 0);
}

TEST(DeviceContexts, AWholeSurfaceContextCoversIt)
{
    Surface surface(17, 9);
    HDC dc = CreateSurfaceDC(surface);
    const DeviceContext* context = LookUpDC(dc);
    EXPECT_EQ(context->origin, (POINT{0, 0}));
    EXPECT_EQ(context->clip, (RECT{0, 0, 17, 9}));
    // A null palette stands for the default one.
    EXPECT_EQ(context->palette, nullptr);
    DeleteSurfaceDC(dc);
}

}  // namespace
