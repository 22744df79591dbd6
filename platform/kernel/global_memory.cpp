// Global memory blocks with lock counts. Every block is zero-filled: a reader
// that is handed fewer bytes than it asked for then leaves zeros, never stale
// heap contents, in the part it did not fill.
#include <cstdlib>
#include <cstring>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"

namespace {

struct GlobalBlock {
    explicit GlobalBlock(DWORD bytes) : size(bytes), data(static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1))) {}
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

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, DWORD bytes)
{
    if (bytes > kGlobalBlockLimit) return nullptr;
    auto block = std::make_unique<GlobalBlock>(bytes);
    if (!block->data) return nullptr;
    return ToHandle<HGLOBAL>(Blocks().Add(std::move(block)));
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
