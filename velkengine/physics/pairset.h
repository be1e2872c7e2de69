// PairSet: a set of object-index pairs for the per-step lookups of the
// collision and physics systems (was this pair recorded already, were these
// two objects in contact the step before). Open addressing over a table that
// is kept from step to step: emptying it is one counter increment, and once
// the table has grown to a scene's size no step allocates.
#pragma once

#include <cstdint>
#include <vector>

namespace VelkEngine {

class PairSet {
public:
    // The key of the ordered pair (a, b).
    static std::uint64_t Ordered(std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }
    // The key of the pair {a, b}, the same in either order.
    static std::uint64_t Unordered(std::uint32_t a, std::uint32_t b) { return a < b ? Ordered(a, b) : Ordered(b, a); }

    // Empties the set, keeping the table.
    void Clear() {
        m_count = 0;
        if (++m_stamp != 0) return;
        // The stamp went round: forget every slot for real.
        for (Slot& slot : m_slots) slot.stamp = 0;
        m_stamp = 1;
    }

    // Adds key (no change when it is there already).
    void Insert(std::uint64_t key) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        Slot& slot = m_slots[Find(key)];
        if (slot.stamp == m_stamp) return;
        slot.key = key;
        slot.stamp = m_stamp;
        ++m_count;
    }

    bool Contains(std::uint64_t key) const {
        if (m_count == 0) return false;
        return m_slots[Find(key)].stamp == m_stamp;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;  // the slot is in use when it equals m_stamp
    };

    // The slot holding key, or the empty slot where it would go.
    std::size_t Find(std::uint64_t key) const {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_slots[i].stamp == m_stamp && m_slots[i].key != key) i = (i + 1) & mask;
        return i;
    }

    // Doubles the table (at least 64 slots) and re-enters the keys in use.
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::uint32_t stamp = m_stamp;
        m_stamp = 1;
        m_count = 0;
        for (const Slot& slot : old)
            if (slot.stamp == stamp) Insert(slot.key);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::uint32_t m_stamp = 1;
};

}  // namespace VelkEngine
