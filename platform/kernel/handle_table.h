// A table that hands out opaque handles for objects the layer owns. A handle
// carries a slot index and the slot's generation, so a handle that was freed
// (or never handed out) is recognised and rejected instead of reaching freed
// memory. Used for global memory blocks, GDI objects and windows.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <typename Object>
class HandleTable {
public:
    // Takes ownership of the object and returns its handle value (never 0).
    std::uintptr_t Add(std::unique_ptr<Object> object)
    {
        std::size_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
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

    struct Slot {
        std::unique_ptr<Object> object;
        std::uintptr_t generation = 1;
    };

    static std::uintptr_t Encode(std::size_t index, std::uintptr_t generation)
    {
        return ((static_cast<std::uintptr_t>(index) + 1) << kGenerationBits) | generation;
    }
    static std::size_t IndexOf(std::uintptr_t handle) { return (handle >> kGenerationBits) - 1; }

    const Slot* SlotOf(std::uintptr_t handle) const
    {
        if ((handle >> kGenerationBits) == 0) return nullptr;
        std::size_t index = IndexOf(handle);
        if (index >= m_slots.size()) return nullptr;
        const Slot& slot = m_slots[index];
        if (!slot.object || slot.generation != (handle & kGenerationMask)) return nullptr;
        return &slot;
    }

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
