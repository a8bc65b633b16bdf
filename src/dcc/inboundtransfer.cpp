#include "dcc/transfer.h"

#include "dcc/dcclink.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace zephlin {

void tfilein::onConnected() {
    markConnected(QStringLiteral("0"));
    if (!openTarget()) {
        setStatusCell(QStringLiteral("Error: Can't Create File  ") + path());
        emit failed();
        return;
    }
    position = resumefrom;
    state = TransferState::Moving;
    setStatusCell(QStringLiteral("Receiving..."));
    link().fireChatEvent(nullptr, QStringLiteral("Inbound DCC File Transfer Request"),
                         {nick, filename});
    emit started();
    if (position >= size) {
        finishReceiving();
        return;
    }
    onReadyRead();
}

bool tfilein::openTarget() {
    if (resumefrom > 0) {
        // The part we keep must be there: a hole would pass for data.
        m_file.setFileName(path());
        if (QFileInfo(path()).size() < resumefrom ||
            !m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return false;
        return m_file.resize(resumefrom) && m_file.seek(resumefrom);
    }
    // Never over an existing file, even one that appeared since the offer.
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        m_file.setFileName(path());
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        const QString other = uniqueFileName(folder, filename);
        if (other.isEmpty() || other == filename) return false;
        filename = other;
        setCell(TransferTable::FileName, path());
    }
    return false;
}

void tfilein::onReadyRead() {
    if (state != TransferState::Moving || !m_socket) return;
    if (m_buffer.isEmpty()) m_buffer.resize(MaxBlock);
    // A sender as fast as we are would keep this loop going forever; the
    // rest waits for the next turn of the event loop.
    constexpr int ReadsPerTurn = 2;
    for (int reads = 0; reads < ReadsPerTurn && state == TransferState::Moving && m_socket;
         ++reads) {
        const qint64 got = m_socket->read(m_buffer.data(), std::min(MaxBlock, size - position));
        if (got < 0) {
            // An unbuffered socket tells of the peer's close only here.
            if (!m_peerClosed) {
                m_peerClosed = true;
                onDisconnected();
            }
            return;
        }
        if (got == 0) break;
        if (m_file.write(m_buffer.constData(), got) != got) {
            setStatusCell(QStringLiteral("Error: Can't Create File  ") + path());
            emit failed();
            return;
        }
        position += got;
        lastactivity = now();
        m_socket->write(encodeAck(position));
        m_socket->flush();
        if (position >= size) finishReceiving();
    }
}

void tfilein::finishReceiving() {
    m_complete = true;
    state = TransferState::Done;
    setStatusCell(QStringLiteral("Shutting Down..."));
    refreshProgress();
    m_file.close();
    // Whatever more the peer sends is never written; the last
    // acknowledgement still goes out before the close.
    if (m_socket) m_socket->disconnectFromHost();
}

void tfilein::onDisconnected() {
    onReadyRead();
    lastactivity = now();
    if (state == TransferState::Done) return;
    state = m_complete ? TransferState::Done : TransferState::Killed;
    m_file.close();
}

} // namespace zephlin
