#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zephlin {

// An append-only list in fixed blocks: no reallocation spike and no unused
// capacity beyond the last block, which matters at millions of runs.
template <typename T, std::size_t BlockShift = 12> class BlockList {
public:
    static constexpr std::size_t BlockSize = std::size_t(1) << BlockShift;

    void push_back(const T& item) {
        if (m_size == m_blocks.size() * BlockSize)
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        m_blocks[m_size >> BlockShift][m_size & (BlockSize - 1)] = item;
        ++m_size;
    }
    T& operator[](std::size_t i) { return m_blocks[i >> BlockShift][i & (BlockSize - 1)]; }
    const T& operator[](std::size_t i) const {
        return m_blocks[i >> BlockShift][i & (BlockSize - 1)];
    }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() {
        m_blocks.clear();
        m_size = 0;
    }
    // Drops items from the end, keeping the storage.
    void truncate(std::size_t size) {
        if (size < m_size) m_size = size;
    }
    std::size_t memoryUsed() const {
        return m_blocks.capacity() * sizeof(void*) + m_blocks.size() * BlockSize * sizeof(T);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace zephlin
