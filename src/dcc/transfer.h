#pragma once

#include "dcc/dccoffer.h"
#include "dcc/transfertable.h"

#include <functional>
#include <QAbstractSocket>
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace zephlin {

class DccLink;

// "looking..." (being set up), "looking", "connected", "sending" or
// "receiving", "done", and "Killed by Dest." or "killed by sender".
enum class TransferState { Setup, Looking, Connected, Moving, Done, Killed };

// What a transfer needs from its owner.
struct TransferContext {
    DccLink& link;
    std::function<qint64()> now; // milliseconds
};

// One file on its own connection: either we listen (our offer, or a passive
// offer we answer) or we connect (their offer, or the answer to our passive
// one). The owner frees it; its row stays.
class Transfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MaxBlock = 1 << 20;

    Transfer(TransferContext& context, TransferTable& table, QObject* parent = nullptr);
    ~Transfer() override;

    QString nick;
    QString filename; // without folder
    QString folder;   // ends in "/"
    qint64 size = 0;
    qint64 position = 0;   // sent or received so far (file position)
    qint64 resumefrom = 0; // where this connection starts in the file
    qint64 starttime = 0;
    qint64 lastactivity = 0;
    TransferState state = TransferState::Setup;
    TransferTable::RowId row = 0;
    int port = 0; // what we listen on, or what we connect to
    QString token;

    QString path() const { return folder + filename; }
    TransferTable& table() { return m_table; }
    void setStatusCell(const QString& text) { m_table.setCell(row, TransferTable::Status, text); }
    void setCell(TransferTable::Column column, const QString& text) {
        m_table.setCell(row, column, text);
    }
    // Completed, Sent/Received and K/sec. from the counters.
    void refreshProgress();

    // False with the socket's error when the port can't be had.
    bool listen(int port, QAbstractSocket::SocketError& error);
    bool isListening() const;
    void connectTo(const QString& host, quint16 port);
    // Sockets and file closed, no further signals; safe inside a slot.
    void shutdown();

signals:
    // The transfer cannot go on; its Status cell says why.
    void failed();
    // Moved from looking to moving data: progress is worth refreshing.
    void started();

protected:
    // Unbuffered: reads go from the kernel straight into the caller's
    // buffer, and the peer's close shows as a read of -1, not a signal.
    // Senders stay buffered: their pump runs on bytesWritten, which an
    // unbuffered socket leaves out for what the kernel takes at once.
    virtual bool readsUnbuffered() const { return false; }
    virtual void onConnected() = 0;
    virtual void onReadyRead() = 0;
    virtual void onDisconnected() = 0;
    void markConnected(const QString& movedColumnZero);
    qint64 now() const { return m_context.now(); }
    DccLink& link() { return m_context.link; }

    QAbstractSocket* m_socket = nullptr;
    QFile m_file;

private:
    QAbstractSocket* newSocket();
    void adopt(QAbstractSocket* socket);
    void acceptOne(qintptr descriptor);

    TransferContext& m_context;
    TransferTable& m_table;
    QTcpServer* m_server = nullptr;
    bool m_connected = false;
};

// An outbound transfer: one block in flight, refilled when the socket's
// buffer has drained; done when the receiver has acknowledged every byte.
class tfileout : public Transfer {
    Q_OBJECT
public:
    using Transfer::Transfer;
    void setBlockSize(qint64 bytes) { m_blockSize = qBound<qint64>(1, bytes, MaxBlock); }
    qint64 acknowledged() const { return m_acked; }

protected:
    void onConnected() override;
    void onReadyRead() override;
    void onDisconnected() override;

private:
    void sendNextBlock();
    void onBytesWritten();
    bool takeAck(quint32 wire);
    void fail(const QString& status);

    QByteArray m_block;
    qint64 m_blockSize = MaxBlock;
    qint64 m_acked = 0;
    bool m_lastBlockHanded = false;
    AckReader m_acks;
};

// An inbound transfer: reads what is waiting in bounded pieces, writes
// them, acknowledges each read and never writes past the offered size.
class tfilein : public Transfer {
    Q_OBJECT
public:
    using Transfer::Transfer;
    bool complete() const { return m_complete; }

protected:
    bool readsUnbuffered() const override { return true; }
    void onConnected() override;
    void onReadyRead() override;
    void onDisconnected() override;

private:
    bool openTarget();
    void finishReceiving();

    QByteArray m_buffer;
    bool m_complete = false;
    bool m_peerClosed = false;
};

} // namespace zephlin
