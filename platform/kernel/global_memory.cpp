// Global memory blocks with lock counts. GlobalAlloc's blocks are zero-filled:
// a reader that is handed fewer bytes than it asked for then leaves zeros,
// never stale heap contents, in the part it did not fill. Only a caller that
// fills every byte itself asks for an uncleared block, which saves clearing
// large pictures twice.
#include <cstdlib>
#include <cstring>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"

namespace {

struct GlobalBlock {
    GlobalBlock(DWORD bytes, bool cleared)
        : size(bytes),
          data(static_cast<BYTE*>(cleared ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1)))
    {
    }
    ~GlobalBlock() { std::free(data); }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    DWORD size;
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

DWORD GlobalBlockCount()
{
    return static_cast<DWORD>(Blocks().Count());
}

int GlobalLockCount(HGLOBAL handle)
{
    GlobalBlock* block = FindBlock(handle);
    return block ? block->lockCount : -1;
}
