#include "net/receivebuffer.h"

#include <cstring>

namespace zephlin {

void ReceiveBuffer::append(const char* data, qsizetype size) {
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
    const char* begin = m_data.constData() + m_read;
    const qsizetype pending = m_data.size() - m_read;
    if (m_discarding) {
        const void* lf = std::memchr(begin, '\n', size_t(pending));
        if (!lf) {
            clear();
            m_discarding = true;
            return;
        }
        m_read += static_cast<const char*>(lf) - begin + 1;
        m_discarding = false;
        m_scanned = 0;
        dropOversizedPartial();
        return;
    }
    if (pending <= MaxLineBytes)
        return;
    // Only the last, unterminated piece can be oversized and dropped; complete
    // lines before it are kept, so look for the last LF.
    const char* data = m_data.constData();
    qsizetype lastLf = -1;
    for (qsizetype i = m_data.size() - 1; i >= m_read; --i)
        if (data[i] == '\n') {
            lastLf = i;
            break;
        }
    if (m_data.size() - (lastLf + 1) > MaxLineBytes) {
        if (lastLf < m_read) {
            clear();
        } else {
            m_data.truncate(lastLf + 1);
        }
        m_discarding = true;
    }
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
