#pragma once

#include <functional>
#include <optional>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zephlin {

// "DCC SEND name address port size [token]", parsed once. A port of 0 with
// a token is a passive offer: the peer asks us to listen.
struct DccSendOffer {
    QString fileName; // quotes removed; a bare name, never a path
    bool quoted = false;
    QString address; // the field as sent
    QString host;    // dotted IPv4 or IPv6 text to connect to
    quint16 port = 0;
    qint64 size = 0;
    QString token;
    bool passive() const { return port == 0; }
};

// "DCC CHAT chat address port [token]", parsed once. A port of 0 with a
// token is a passive offer; a port with a token may answer our own one.
struct DccChatOffer {
    QString address; // the field as sent
    QString host;    // dotted IPv4 or IPv6 text to connect to
    quint16 port = 0;
    QString token;
    bool passive() const { return port == 0; }
};

// "DCC RESUME name port position [token]" and "DCC ACCEPT ..." alike.
struct DccResumeMessage {
    QString fileName;
    quint16 port = 0;
    qint64 position = 0;
    QString token;
};

// text: the CTCP text without its delimiters, "DCC SEND ...". Empty when
// any field is malformed or the name is not a plain file name.
std::optional<DccSendOffer> parseSendOffer(const QString& text);
// text: "DCC CHAT chat ...". Empty when a field is malformed.
std::optional<DccChatOffer> parseChatOffer(const QString& text);
// text: "DCC RESUME ..." or "DCC ACCEPT ...".
std::optional<DccResumeMessage> parseResumeMessage(const QString& text);

// The CTCP text of an offer; the name is quoted when asked or when it holds
// a blank. An empty token leaves it out.
QString sendOfferText(const QString& name, bool quote, const QString& addressField, int port,
                      qint64 size, const QString& token = {});

// A token for a passive offer that none still waiting has.
QString newOfferToken(const std::function<bool(const QString&)>& taken);

// The CTCP text of a chat offer; an empty token leaves it out.
QString chatOfferText(const QString& addressField, int port, const QString& token = {});

// The last segment after any "/" or "\"; empty when what is left is empty,
// ".", "..", or holds a NUL or another control character.
QString confineFileName(const QString& name);
// A name that needs no cutting and is not refused.
bool isPlainFileName(const QString& name);
// name, else "name (1).ext", "name (2).ext", ...: the first that is neither
// a file in folder nor in taken (full paths). folder ends in "/".
QString uniqueFileName(const QString& folder, const QString& name, const QSet<QString>& taken = {});
// The extension with its dot (".wav"), or empty.
QString fileExtension(const QString& name);

// The first filter line "*.ext folder" whose pattern is extension: its
// folder (ending in "/") when that exists, else "nofilter".
QString filterfolder(const QStringList& filters, const QString& extension);

// Acknowledgements are the receiver's file position modulo 2^32, most
// significant byte first.
QByteArray encodeAck(qint64 position);
// The 64-bit position a wire value stands for, given the last one seen:
// acknowledgements only grow, and never by 4 GiB at once.
qint64 unwrapAck(quint32 wire, qint64 previous);

// Collects 4-byte acknowledgements from reads that may cut them anywhere.
class AckReader {
public:
    // Calls each(value) for every acknowledgement completed by these bytes;
    // each returns false to stop (the rest is dropped).
    template <class Each> void feed(const char* data, qint64 n, Each&& each) {
        for (qint64 i = 0; i < n; ++i) {
            m_bytes[m_fill++] = uchar(data[i]);
            if (m_fill < 4) continue;
            m_fill = 0;
            const quint32 value = quint32(m_bytes[0]) << 24 | quint32(m_bytes[1]) << 16 |
                                  quint32(m_bytes[2]) << 8 | quint32(m_bytes[3]);
            if (!each(value)) return;
        }
    }
    void reset() { m_fill = 0; }

private:
    uchar m_bytes[4] = {};
    int m_fill = 0;
};

// Completed: trunc(position / size * 100) + "%"; an empty file is "100%".
QString percentText(qint64 position, qint64 size);
// K/sec.: the first four characters of bytes / seconds / 1000.
QString speedText(qint64 bytes, qint64 elapsedMs);

} // namespace zephlin
