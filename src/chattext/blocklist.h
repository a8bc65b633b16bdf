#pragma once

#include <cstddef>
#include <deque>
#include <memory>

namespace zephlin {

// A list in fixed blocks: no reallocation spike and no unused capacity
// beyond the last block, which matters at millions of runs. Items are
// appended at the back and dropped from the front; a block goes back to the
// heap as soon as its last item is dropped.
template <typename T, std::size_t BlockShift = 12> class BlockList {
public:
    static constexpr std::size_t BlockSize = std::size_t(1) << BlockShift;

    void push_back(const T& item) {
        const std::size_t at = m_front + m_size;
        if (at == m_blocks.size() * BlockSize)
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        m_blocks[at >> BlockShift][at & (BlockSize - 1)] = item;
        ++m_size;
    }
    T& operator[](std::size_t i) {
        i += m_front;
        return m_blocks[i >> BlockShift][i & (BlockSize - 1)];
    }
    const T& operator[](std::size_t i) const {
        i += m_front;
        return m_blocks[i >> BlockShift][i & (BlockSize - 1)];
    }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() {
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_front = 0;
        m_size = 0;
    }
    // Drops items from the end, keeping the storage.
    void truncate(std::size_t size) {
        if (size < m_size) m_size = size;
    }
    // Drops the first `count` items; whole blocks are freed at once.
    void drop_front(std::size_t count) {
        if (count >= m_size) {
            clear();
            return;
        }
        m_front += count;
        m_size -= count;
        const std::size_t freed = m_front >> BlockShift;
        m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(freed));
        m_front &= BlockSize - 1;
    }
    std::size_t memoryUsed() const {
        return m_blocks.size() * (sizeof(void*) + BlockSize * sizeof(T));
    }

private:
    std::deque<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_front = 0; // dropped items still in the first block
    std::size_t m_size = 0;
};

} // namespace zephlin
