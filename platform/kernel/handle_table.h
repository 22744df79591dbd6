// A table that hands out opaque handles for objects the layer owns. A handle
// carries a slot index and the slot's generation, so a handle that was freed
// (or never handed out) is recognised and rejected instead of reaching freed
// memory. Used for global memory blocks, GDI objects and windows.
//
// A table made to replace another (the next session's) is given the next
// era: its handles carry it, so a handle of the old table is refused by the
// new one even where it would name the same slot.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <typename Object>
class HandleTable {
public:
    explicit HandleTable(std::uint32_t era = 0) : m_era(era & kEraMask) {}

    std::uint32_t Era() const { return static_cast<std::uint32_t>(m_era); }

    // Takes ownership of the object and returns its handle value; 0 (and
    // the object dropped) when every slot a handle can name is taken.
    std::uintptr_t Add(std::unique_ptr<Object> object)
    {
        std::size_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kIndexMask) return 0;
            index = m_slots.size();
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        ++m_count;
        return Encode(index, slot.generation);
    }

    // The object behind a handle, or null for a handle that is not alive.
    Object* Find(std::uintptr_t handle) const
    {
        const Slot* slot = SlotOf(handle);
        return slot ? slot->object.get() : nullptr;
    }

    // Releases the object; false for a handle that is not alive.
    bool Remove(std::uintptr_t handle)
    {
        Slot* slot = const_cast<Slot*>(SlotOf(handle));
        if (!slot) return false;
        // Move the object out first so that its destructor may use the table.
        std::unique_ptr<Object> dying = std::move(slot->object);
        slot->generation = (slot->generation + 1) & kGenerationMask;
        if (slot->generation == 0) slot->generation = 1;
        m_free.push_back(IndexOf(handle));
        --m_count;
        dying.reset();
        return true;
    }

    std::size_t Count() const { return m_count; }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].object) visit(Encode(i, m_slots[i].generation), *m_slots[i].object);
    }

private:
    static constexpr unsigned kGenerationBits = 16;
    static constexpr std::uintptr_t kGenerationMask = (std::uintptr_t{1} << kGenerationBits) - 1;
    // Above the generation the slot index plus one, above that the era.
    static constexpr unsigned kIndexBits = 24;
    static constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;
    static constexpr std::uintptr_t kEraMask =
        (std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - kGenerationBits - kIndexBits)) - 1;

    struct Slot {
        std::unique_ptr<Object> object;
        std::uintptr_t generation = 1;
    };

    std::uintptr_t Encode(std::size_t index, std::uintptr_t generation) const
    {
        const std::uintptr_t slot = (m_era << kIndexBits) | (static_cast<std::uintptr_t>(index) + 1);
        return (slot << kGenerationBits) | generation;
    }
    static std::size_t IndexOf(std::uintptr_t handle) { return ((handle >> kGenerationBits) & kIndexMask) - 1; }

    const Slot* SlotOf(std::uintptr_t handle) const
    {
        if (((handle >> kGenerationBits) & kIndexMask) == 0) return nullptr;
        if ((handle >> (kGenerationBits + kIndexBits)) != m_era) return nullptr;
        std::size_t index = IndexOf(handle);
        if (index >= m_slots.size()) return nullptr;
        const Slot& slot = m_slots[index];
        if (!slot.object || slot.generation != (handle & kGenerationMask)) return nullptr;
        return &slot;
    }

    std::uintptr_t m_era;
    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_free;
    std::size_t m_count = 0;
};

// Converts between a table's handle values and the typed handles of win16.h.
template <typename Handle>
Handle ToHandle(std::uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}
template <typename Handle>
std::uintptr_t HandleValue(Handle handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}
