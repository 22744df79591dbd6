// A packed DIB locked for the length of a scope, with the size of its block,
// so that every read of the header, the table and the rows can be checked
// against the end of the block: the pictures may come from hostile files.
#pragma once

#include <cstdint>

#include "picture/packed_dib.h"
#include "platform/win16.h"

class CDibLock {
public:
    explicit CDibLock(PackedDib dib);
    ~CDibLock();
    CDibLock(const CDibLock&) = delete;
    CDibLock& operator=(const CDibLock&) = delete;

    // The block's bytes; null when the handle is not a live block, or the
    // block is too short for the header its size field announces.
    const BYTE* Bytes() const { return m_pBytes; }
    DWORD Size() const { return m_dwSize; }
    // Whether bytes offset .. offset + length - 1 lie inside the block.
    bool Holds(std::uint64_t offset, std::uint64_t length) const
    {
        return m_pBytes && offset <= m_dwSize && length <= m_dwSize - offset;
    }

private:
    PackedDib m_hDib = nullptr;
    bool m_bLocked = false;
    const BYTE* m_pBytes = nullptr;
    DWORD m_dwSize = 0;
};

// Whether the platform's drawing calls, handed this block's header as the
// BITMAPINFO and its pixel rows, read only bytes inside the block.
bool IsDibDrawable(const CDibLock& dib);
