#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zephlin {

// Bytes received and not yet cut into lines. A line ends at LF, and a CR
// right before that LF is not part of it; other CRs stay in the line.
class ReceiveBuffer {
public:
    // A partial line past this size is dropped, with its rest up to the next LF.
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

    void append(const char* data, qsizetype size);
    void append(const QByteArray& data) { append(data.constData(), data.size()); }
    // The next complete line, possibly empty. The view stays valid until the
    // next append or clear.
    bool takeLine(QByteArrayView& line);
    void clear();
    bool isEmpty() const { return m_read >= m_data.size(); }
    qsizetype pendingBytes() const { return m_data.size() - m_read; }

private:
    void dropOversizedPartial();

    QByteArray m_data;
    qsizetype m_read = 0;       // start of the unread bytes
    qsizetype m_scanned = 0;    // bytes from m_read known to hold no LF
    bool m_discarding = false;  // inside an oversized line
};

} // namespace zephlin
