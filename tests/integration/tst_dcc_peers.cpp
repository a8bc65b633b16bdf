// DCC against real peer clients (irssi, weechat) through a real server.
#include "support/irssipeer.h"
#include "support/ngircd.h"
#include "support/weechatpeer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Channel = QStringLiteral("#dcc");

// A file of random bytes; its sha256 is taken from the bytes written, not
// from anything the code under test read.
QByteArray writeRandomFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QRandomGenerator random{quint32(size)};
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qsizetype n = qsizetype(qMin<qint64>(left, block.size()));
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), n);
        hash.addData(QByteArrayView(block.constData(), n));
        left -= n;
    }
    return hash.result();
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

class TestDccPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void peersTradeAFileAndChat();

private:
    NgircdServer m_server;
    QTemporaryDir m_files;
};

void TestDccPeers::initTestCase() {
    QVERIFY(m_files.isValid());
    QVERIFY(m_server.start());
}

// The fixtures themselves: irssi sends weechat a file with a space in its
// name and opens a chat; lines go both ways.
void TestDccPeers::peersTradeAFileAndChat() {
    IrssiPeer irssi;
    WeechatPeer weechat;
    QVERIFY(irssi.start(m_server.port(), QStringLiteral("irpeer"), Channel));
    QVERIFY(weechat.start(m_server.port(), QStringLiteral("wepeer"), Channel));
    const QString path = m_files.filePath(QStringLiteral("peer to peer.bin"));
    const qint64 size = 3'000'000;
    const QByteArray hash = writeRandomFile(path, size);
    irssi.sendFile(weechat.nick(), path);
    QVERIFY2(weechat.waitForFile(QStringLiteral("peer to peer.bin"), size),
             qPrintable(irssi.logText() + weechat.logText()));
    QCOMPARE(fileHash(weechat.downloadFolder() + QStringLiteral("/peer to peer.bin")), hash);

    irssi.offerChat(weechat.nick());
    QVERIFY(irssi.waitForEvent(QStringLiteral("connected CHAT wepeer")));
    irssi.sayInChat(weechat.nick(), QStringLiteral("hello from irssi"));
    QVERIFY2(weechat.waitForChatLine(irssi.nick(), QStringLiteral("hello from irssi")),
             qPrintable(weechat.logText()));
    weechat.sayInChat(irssi.nick(), QStringLiteral("hello from weechat"));
    QVERIFY2(irssi.waitForChatLine(weechat.nick(), QStringLiteral("hello from weechat")),
             qPrintable(irssi.logText()));
}

QTEST_GUILESS_MAIN(TestDccPeers)
#include "tst_dcc_peers.moc"
