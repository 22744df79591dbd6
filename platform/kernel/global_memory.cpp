// Global memory blocks with lock counts. GlobalAlloc's blocks are zero-filled:
// a reader that is handed fewer bytes than it asked for then leaves zeros,
// never stale heap contents, in the part it did not fill. Only a caller that
// fills every byte itself asks for an uncleared block, which saves clearing
// large pictures twice.
//
// A large block has pages of its own, straight from the system (which hands
// them out zero), so that a write watch can make them read-only without
// touching anything beside the block (write_watch.h). A page that can be
// neither read nor written follows them, and under the address sanitizer the
// rest of the last page is marked as not the block's, so that a read past
// the end is caught as the sanitizer catches it in a heap block.
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/page_size.h"
#include "platform/kernel/write_watch.h"

namespace {

using kernel::PageBytes;

// Blocks from this size on have pages of their own: pictures, whose rows a
// drawing may keep converted while they stay unwritten.
constexpr DWORD kOwnPagesBytes = 256 * 1024;

// The block's pages, rounded up, and the guard page after them.
std::size_t MappedBytes(DWORD bytes)
{
    return kernel::WholePageBytes(bytes) + PageBytes();
}

BYTE* AllocateData(DWORD bytes, bool cleared, bool ownPages)
{
    if (!ownPages)
        return static_cast<BYTE*>(cleared ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1));
    const std::size_t mapped = MappedBytes(bytes);
    void* pages = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    auto* data = static_cast<BYTE*>(pages);
    mprotect(data + mapped - PageBytes(), PageBytes(), PROT_NONE);
    ASAN_POISON_MEMORY_REGION(data + bytes, mapped - PageBytes() - bytes);
    return data;
}

void FreeData(BYTE* data, DWORD bytes)
{
    const std::size_t mapped = MappedBytes(bytes);
    ASAN_UNPOISON_MEMORY_REGION(data + bytes, mapped - PageBytes() - bytes);
    munmap(data, mapped);
}

struct GlobalBlock;
// The live blocks with pages of their own, for finding the one an address lies in.
std::vector<const GlobalBlock*>& PagedBlocks()
{
    static std::vector<const GlobalBlock*> blocks;
    return blocks;
}

struct GlobalBlock {
    GlobalBlock(DWORD bytes, bool cleared)
        : size(bytes), ownPages(bytes >= kOwnPagesBytes), data(AllocateData(bytes, cleared, ownPages))
    {
        if (data && ownPages) PagedBlocks().push_back(this);
    }
    ~GlobalBlock()
    {
        if (!ownPages) {
            std::free(data);
            return;
        }
        if (!data) return;
        std::erase(PagedBlocks(), this);
        kernel::EndWatchesOn(data, size);
        FreeData(data, size);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    DWORD size;
    bool ownPages;
    BYTE* data;
    int lockCount = 0;
};

HandleTable<GlobalBlock>& Blocks()
{
    static HandleTable<GlobalBlock> table;
    return table;
}

GlobalBlock* FindBlock(HGLOBAL block)
{
    return Blocks().Find(HandleValue(block));
}

HGLOBAL AllocateBlock(DWORD bytes, bool cleared)
{
    if (bytes > kGlobalBlockLimit) return nullptr;
    auto block = std::make_unique<GlobalBlock>(bytes, cleared);
    if (!block->data) return nullptr;
    return ToHandle<HGLOBAL>(Blocks().Add(std::move(block)));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, DWORD bytes)
{
    return AllocateBlock(bytes, true);
}

HGLOBAL GlobalAllocUncleared(DWORD bytes)
{
    return AllocateBlock(bytes, false);
}

void* GlobalLock(HGLOBAL handle)
{
    GlobalBlock* block = FindBlock(handle);
    if (!block) return nullptr;
    ++block->lockCount;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    GlobalBlock* block = FindBlock(handle);
    if (!block || block->lockCount == 0) return FALSE;
    --block->lockCount;
    return block->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    return Blocks().Remove(HandleValue(handle)) ? nullptr : handle;
}

DWORD GlobalSize(HGLOBAL handle)
{
    GlobalBlock* block = FindBlock(handle);
    return block ? block->size : 0;
}

void hmemcpy(void* destination, const void* source, LONG bytes)
{
    if (bytes > 0) std::memmove(destination, source, static_cast<std::size_t>(bytes));
}

bool kernel::FindOwnPagesOfGlobalBytes(const void* bytes, std::size_t size, std::uintptr_t& begin, std::uintptr_t& end)
{
    const auto first = reinterpret_cast<std::uintptr_t>(bytes);
    for (const GlobalBlock* block : PagedBlocks()) {
        const auto base = reinterpret_cast<std::uintptr_t>(block->data);
        if (first < base || first - base > block->size || size > block->size - (first - base)) continue;
        begin = base;
        end = base + kernel::WholePageBytes(block->size);
        return true;
    }
    return false;
}

DWORD GlobalBlockCount()
{
    return static_cast<DWORD>(Blocks().Count());
}

int GlobalLockCount(HGLOBAL handle)
{
    GlobalBlock* block = FindBlock(handle);
    return block ? block->lockCount : -1;
}
