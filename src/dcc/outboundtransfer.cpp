/*
 * Sends one file over a DCC connection. onConnected opens the file at the resume offset and hands
 * out the first block. onBytesWritten hands out the next block only once the socket has written
 * everything queued. onReadyRead passes the receiver's 4-byte acknowledgements through m_acks to
 * takeAck. The transfer is Done only when the last block has been handed out and the acknowledged
 * count equals size; a close before that leaves it Killed.
 */
#include "dcc/transfer.h"

#include <QTcpSocket>

namespace zephlin {

void tfileout::onConnected() {
    markConnected(QStringLiteral("0"));
    m_file.setFileName(path());
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        (resumefrom > 0 && !m_file.seek(resumefrom))) {
        fail(QStringLiteral("Error: Can't Open File"));
        return;
    }
    position = resumefrom;
    // Acknowledgements are absolute file offsets, so the count starts at the resume point rather
    // than zero.
    m_acked = resumefrom;
    m_acks.reset();
    connect(m_socket, &QTcpSocket::bytesWritten, this, &tfileout::onBytesWritten);
    state = TransferState::Moving;
    setStatusCell(QStringLiteral("Sending..."));
    emit started();
    sendNextBlock();
}

void tfileout::sendNextBlock() {
    // Never more than was offered, even when the file has grown since.
    const qint64 want = std::min(m_blockSize, size - position);
    qint64 got = 0;
    if (want > 0) {
        if (m_block.size() < want) m_block.resize(want);
        got = m_file.read(m_block.data(), want);
        if (got < 0) {
            fail(QStringLiteral("Error: Can't Send File"));
            return;
        }
    }
    // A short read or reaching size marks the last block. For example, with size 3 MiB, 1 MiB
    // blocks and position 2 MiB, a full 1 MiB read reaches 3 MiB and sets the flag.
    if (got < m_blockSize || position + got >= size) m_lastBlockHanded = true;
    if (got > 0) {
        position += got;
        lastactivity = now();
        if (m_socket->write(m_block.constData(), got) != got) {
            fail(QStringLiteral("Error: Can't Send File"));
            return;
        }
    }
    // Nothing left to send and nothing to wait for: an empty file, or a
    // resume from the end.
    if (m_lastBlockHanded && m_acked >= size && state == TransferState::Moving) {
        state = TransferState::Done;
        setStatusCell(QStringLiteral("Shutting Down..."));
        refreshProgress();
    }
}

void tfileout::onBytesWritten() {
    lastactivity = now();
    // Waiting for bytesToWrite to reach zero keeps at most one block queued in the socket, so
    // memory stays bounded by the block size.
    if (state != TransferState::Moving || !m_socket || m_socket->bytesToWrite() > 0 ||
        m_lastBlockHanded)
        return;
    sendNextBlock();
}

void tfileout::onReadyRead() {
    char chunk[4096];
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const qint64 n = m_socket->read(chunk, sizeof chunk);
        if (n <= 0) break;
        lastactivity = now();
        if (state != TransferState::Moving) continue; // late acknowledgements are read and dropped
        m_acks.feed(chunk, n, [this](quint32 wire) { return takeAck(wire); });
    }
}

bool tfileout::takeAck(quint32 wire) {
    // unwrapAck turns the 32-bit wire value into a full offset, using the last accepted
    // acknowledgement as its reference.
    const qint64 value = unwrapAck(wire, m_acked);
    if (value > position) {
        // The receiver claims bytes we never sent: it is not talking DCC.
        state = TransferState::Killed;
        lastactivity = now();
        if (m_socket) m_socket->abort();
        return false;
    }
    m_acked = value;
    // Only an exact match finishes the send; smaller values just advance m_acked.
    if (m_lastBlockHanded && m_acked == size) {
        state = TransferState::Done;
        setStatusCell(QStringLiteral("Shutting Down..."));
        refreshProgress();
        return false;
    }
    return true;
}

void tfileout::onDisconnected() {
    // Reading first lets a final acknowledgement that arrived with the close still move the
    // transfer to Done.
    onReadyRead();
    lastactivity = now();
    if (state != TransferState::Done) state = TransferState::Killed;
}

void tfileout::fail(const QString& status) {
    setStatusCell(status);
    emit failed();
}

} // namespace zephlin
