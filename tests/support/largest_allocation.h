// The largest single request a test binary made of malloc, calloc or
// realloc, or of anonymous pages from mmap (where GlobalAlloc takes a large
// block), since the last reset: whether a reader took memory for pixels it
// refused, wherever it asked (GlobalAlloc, new, a library's own malloc).
// Linked into a test binary, it stands in front of the C library's
// allocator for the whole process.
#pragma once

#include <cstddef>

namespace testing_support {

// False in a sanitizer's build, whose runtime owns the allocator: nothing
// is measured there.
bool LargestAllocationIsMeasured();
void ResetLargestAllocation();
std::size_t LargestAllocation();

}  // namespace testing_support
