// ScratchList: a list a walk copies before it calls out, taken from a pool of
// lists that keep their room, so that copying allocates nothing once the
// pool has grown to the game's need. A walk may start another walk from
// inside a call (a handler sends a message, which copies a list again):
// each live ScratchList holds its own list of the pool, the innermost the
// newest, and gives it back when it ends. Lists stay where they are while
// newer ones are added, so an outer walk's list is never moved under it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/velkassert.h"

namespace VelkEngine {

template <typename T>
class ScratchList {
public:
    // An empty list of the pool (a new one only when every list is in use).
    ScratchList() : m_pool(ThePool()) {
        if (m_pool.in_use == m_pool.lists.size()) m_pool.lists.push_back(std::make_unique<std::vector<T>>());
        m_list = m_pool.lists[m_pool.in_use++].get();
        m_list->clear();
    }
    // A copy of from, as it is now.
    explicit ScratchList(const std::vector<T>& from) : ScratchList() { m_list->assign(from.begin(), from.end()); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    // Empties the list and hands it back. Lists are handed back in the
    // reverse order of taking, as scopes end: one handed back out of order
    // would leave its slot taken and give a list still in use to the next
    // taker.
    ~ScratchList() {
        VELK_DEBUG_ASSERT(m_pool.in_use > 0 && m_pool.lists[m_pool.in_use - 1].get() == m_list,
                          "a scratch list is handed back before a list taken after it");
        m_list->clear();
        --m_pool.in_use;
    }

    std::vector<T>& operator*() { return *m_list; }
    std::vector<T>* operator->() { return m_list; }
    typename std::vector<T>::iterator begin() { return m_list->begin(); }
    typename std::vector<T>::iterator end() { return m_list->end(); }

private:
    struct Pool {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        std::size_t in_use = 0;
    };
    static Pool& ThePool() {
        thread_local Pool pool;
        return pool;
    }

    Pool& m_pool;
    std::vector<T>* m_list;
};

}  // namespace VelkEngine
