/*
 * Accumulates socket bytes in one QByteArray and hands out lines as views into it. m_read marks
 * the consumed prefix. m_scanned remembers how much of the unread part was already searched, so
 * repeated takeLine calls on a partial line do not search it again. m_discarding skips input up to
 * the next LF after an oversized partial line was dropped.
 */
#include "net/receivebuffer.h"

#include <cstring>

namespace zephlin {

void ReceiveBuffer::append(const char* data, qsizetype size) {
    if (m_discarding) {
        const void* lf = size > 0 ? std::memchr(data, '\n', size_t(size)) : nullptr;
        if (!lf)
            return;
        const qsizetype skip = static_cast<const char*>(lf) - data + 1;
        data += skip;
        size -= skip;
        m_discarding = false;
    }
    if (size <= 0)
        return;
    // Reclaim consumed space only when it dominates, so lines are not moved
    // again on every read.
    if (m_read > 0 && m_read >= m_data.size() / 2) {
        m_data.remove(0, m_read);
        m_read = 0;
    }
    m_data.append(data, size);
    dropOversizedPartial();
}

void ReceiveBuffer::dropOversizedPartial() {
    if (m_data.size() - m_read <= MaxLineBytes)
        return;
    // Only the unterminated tail can be oversized; complete lines stay.
    const char* data = m_data.constData();
    qsizetype tailStart = m_data.size();
    while (tailStart > m_read && data[tailStart - 1] != '\n')
        --tailStart;
    if (m_data.size() - tailStart <= MaxLineBytes)
        return;
    m_data.truncate(tailStart);
    // If nothing unread is left before the dropped tail, the buffer is emptied completely.
    if (m_read >= m_data.size())
        clear();
    m_scanned = 0;
    m_discarding = true;
}

bool ReceiveBuffer::takeLine(QByteArrayView& line) {
    const char* begin = m_data.constData() + m_read;
    const qsizetype pending = m_data.size() - m_read;
    if (pending <= 0)
        return false;
    const void* found = std::memchr(begin + m_scanned, '\n', size_t(pending - m_scanned));
    if (!found) {
        m_scanned = pending;
        return false;
    }
    const qsizetype lf = static_cast<const char*>(found) - begin;
    qsizetype length = lf;
    if (length > 0 && begin[length - 1] == '\r')
        --length;
    line = QByteArrayView(begin, length);
    m_read += lf + 1;
    m_scanned = 0;
    return true;
}

void ReceiveBuffer::clear() {
    m_data.clear();
    m_read = 0;
    m_scanned = 0;
    m_discarding = false;
}

} // namespace zephlin
