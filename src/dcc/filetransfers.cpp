/*
 * Owns the outbound (tfileout) and inbound (tfilein) transfers and drives them from offer to
 * finish. sendfile and startReceive create a transfer, add its row to the matching table, then
 * listen on a chosen port, connect, or post a passive offer, and set it Looking. Two supervisor
 * timers fire every 5 s to time out idle transfers and finish Done or Killed ones after a short
 * grace, while a 250 ms timer refreshes progress only while some transfer is Moving. In the shown
 * code transfers leave the lists only through finishOff, and their rows stay in the tables until
 * removeSelected or removeDead; all times come from now(), which setClock can replace.
 */
#include "dcc/filetransfers.h"

#include "dcc/dccaddress.h"
#include "dcc/dcclink.h"
#include "dcc/filetransfers_p.h"
#include "settings/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace zephlin {

namespace {
constexpr int SupervisorIntervalMs = 5000;
constexpr int RefreshIntervalMs = 250;
// Looking and stalled transfers time out after 240 s; lookingText counts down from the same 240.
constexpr qint64 LookingTimeoutMs = 240 * 1000;
// expireresumerequests drops resume requests older than this.
constexpr qint64 ResumeRequestLifeMs = 240 * 1000;
// Retries happen only after an address-in-use error.
constexpr int ListenAttempts = 5;

bool sameNick(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString lookingText(qint64 idleMs) {
    // Integer seconds: an idle time of 30000 ms gives "Looking...210 sec. to Timeout".
    return QStringLiteral("Looking...%1 sec. to Timeout").arg(240 - idleMs / 1000);
}

QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}
} // namespace

FileTransfers::Private::Private(FileTransfers& owner, DccLink& dccLink, FrontEnd& frontEnd,
                                Settings& settingsModel, const QString& folder)
    : q(owner), link(dccLink), ui(frontEnd), settings(settingsModel),
      programFolder(withSlash(folder)), context{dccLink, [this] { return now(); }} {}

qint64 FileTransfers::Private::now() const {
    if (clock) return clock();
    // One static timer, started on the first call, serves every instance; times are milliseconds
    // since then.
    static QElapsedTimer steady;
    if (!steady.isValid()) steady.start();
    return steady.elapsed();
}

int FileTransfers::Private::choosePort() {
    // A chooser set on the owner takes precedence over the configured port range.
    if (q.m_choosePort) return q.m_choosePort();
    return choosedccport(q.listeningPorts(), settings.dcc.portfirst, settings.dcc.portlast);
}

// Up to five attempts. A port that reports address-in-use goes into reservedPorts, which
// listeningPorts passes to the next choice; any other error stops at once. The reservations are
// cleared afterwards, so they last only for this call.
bool FileTransfers::Private::listenOn(Transfer& transfer) {
    bool listening = false;
    for (int attempt = 0; attempt < ListenAttempts && !listening; ++attempt) {
        const int port = choosePort();
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        listening = transfer.listen(port, error);
        if (listening || error != QAbstractSocket::AddressInUseError) break;
        reservedPorts.insert(port);
    }
    reservedPorts.clear();
    return listening;
}

void FileTransfers::Private::watch(Transfer* transfer) {
    // Both connections are made on q, so finishOff's disconnect(&q) removes them.
    QObject::connect(transfer, &Transfer::failed, &q, [this, transfer] { finishOff(transfer); });
    QObject::connect(transfer, &Transfer::started, &q, [this] {
        if (!refreshTimer.isActive()) refreshTimer.start();
    });
}

// A transfer is in only one list, so one erase does nothing. After disconnecting it sends no more
// signals here, and deleteLater lets a call made from its own signal return before it goes.
void FileTransfers::Private::finishOff(Transfer* transfer) {
    std::erase(outboundtransfers, transfer);
    std::erase(inboundtransfers, transfer);
    transfer->disconnect(&q);
    transfer->shutdown();
    transfer->deleteLater();
}

QString FileTransfers::Private::newToken() const {
    // The token must differ from those of outbound transfers; inbound tokens are not checked.
    return newOfferToken([this](const QString& token) {
        return std::any_of(outboundtransfers.begin(), outboundtransfers.end(),
                           [&](const tfileout* t) { return t->token == token; });
    });
}

tfileout* FileTransfers::Private::findOutbound(const QString& nick, int port,
                                               const QString& token) const {
    for (tfileout* transfer : outboundtransfers) {
        if (!sameNick(transfer->nick, nick)) continue;
        // A non-zero port matches on the port alone; port 0 matches on the token, never on an
        // empty one. The first match in list order wins.
        if (port != 0 ? transfer->port == port : (!token.isEmpty() && transfer->token == token))
            return transfer;
    }
    return nullptr;
}

QSet<QString> FileTransfers::Private::activeInboundPaths() const {
    QSet<QString> paths;
    // Full paths of files being received, so acceptOffer never picks a name another transfer is
    // writing.
    for (const tfilein* transfer : inboundtransfers)
        paths.insert(transfer->path());
    return paths;
}

void FileTransfers::Private::refused(const QString& nick) {
    link.setStatus(QStringLiteral("Refused DCC offer from ") + nick + u'.');
}

FileTransfers::FileTransfers(DccLink& link, FrontEnd& ui, Settings& settings,
                             const QString& programFolder, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(*this, link, ui, settings, programFolder)) {
    d->dccfileouttimer.setInterval(SupervisorIntervalMs);
    d->dccfileintimer.setInterval(SupervisorIntervalMs);
    d->refreshTimer.setInterval(RefreshIntervalMs);
    connect(&d->dccfileouttimer, &QTimer::timeout, this, &FileTransfers::dccfileouttimerTimer);
    connect(&d->dccfileintimer, &QTimer::timeout, this, &FileTransfers::dccfileintimerTimer);
    connect(&d->refreshTimer, &QTimer::timeout, this, &FileTransfers::refreshProgress);
}

FileTransfers::~FileTransfers() {
    closealltransfers();
}

void FileTransfers::setClock(Clock clock) {
    d->clock = std::move(clock);
}

void FileTransfers::setBlockSize(qint64 bytes) {
    d->blockSize = qBound<qint64>(1, bytes, Transfer::MaxBlock);
}

QList<int> FileTransfers::listeningPorts() const {
    // Ports reserved during listenOn, outbound transfers with any positive port, and inbound ones
    // only while listening.
    QList<int> ports(d->reservedPorts.begin(), d->reservedPorts.end());
    for (const tfileout* transfer : d->outboundtransfers)
        if (transfer->port > 0) ports << transfer->port;
    for (const tfilein* transfer : d->inboundtransfers)
        if (transfer->isListening()) ports << transfer->port;
    return ports;
}

bool FileTransfers::sendfile(const QString& nick, const QString& fileName, const QString& folder,
                             bool theme) {
    // Refused: an empty nick, our own nick, a second send of the same name to the same nick, no
    // usable offer address, or a file that can't be read.
    if (nick.trimmed().isEmpty() || sameNick(nick, d->link.defaultNick())) return false;
    for (const tfileout* transfer : d->outboundtransfers)
        if (sameNick(transfer->nick, nick) && sameNick(transfer->filename, fileName)) return false;
    const QString address = d->link.offerAddress(d->settings.dcc.offeraddress);
    const QString number = offerAddressField(address);
    if (number.isEmpty()) return false;
    QString offered = fileName;
    // A theme name gets "zzz" and keeps its blanks (it is sent quoted); any other has blanks
    // turned into underscores: "my song.mp3" goes out as "my_song.mp3".
    if (theme)
        offered += QStringLiteral("zzz");
    else
        offered.replace(u' ', u'_');
    const QString dir = withSlash(folder);
    QFile probe(dir + fileName);
    // The file is opened only to prove it is readable and to take its size.
    if (!QFileInfo(probe).isFile() || !probe.open(QIODevice::ReadOnly)) return false;
    const qint64 size = probe.size();
    probe.close();

    auto* transfer = new tfileout(d->context, d->outbound, this);
    transfer->nick = nick;
    transfer->filename = fileName;
    transfer->folder = dir;
    transfer->size = size;
    transfer->starttime = transfer->lastactivity = d->now();
    transfer->setBlockSize(d->blockSize);
    transfer->row =
        d->outbound.addRow({nick, dir + fileName, QStringLiteral("---"), QString::number(size),
                            QStringLiteral("---"), QStringLiteral("---"), lookingText(0)});
    // A passive send keeps port 0 and a fresh token; the peer answers with its own port, which
    // answerPassiveReply connects to.
    if (d->settings.dcc.passive) {
        transfer->token = d->newToken();
    } else if (!d->listenOn(*transfer)) {
        transfer->setStatusCell(QStringLiteral("Error: Can't Open Socket"));
        delete transfer;
        return false;
    }
    d->watch(transfer);
    // Listed before the offer goes out, so a quick answer finds it.
    d->outboundtransfers.push_back(transfer);
    d->dccfileouttimer.start();
    // Looking is set only after the transfer is watched and listed.
    transfer->state = TransferState::Looking;
    d->link.fireChatEvent(nullptr, QStringLiteral("Sending File to User"), {nick, fileName});
    const QString shown = theme ? u'"' + offered + u'"' : offered;
    d->link.sendLine(QStringLiteral("NOTICE ") + nick + QStringLiteral(" :DCC Send ") + shown +
                     QStringLiteral(" (") + address + u')');
    d->link.sendCtcp(nick,
                     sendOfferText(offered, theme, number, transfer->port, size, transfer->token));
    d->link.setStatus(QStringLiteral("Sending ") + fileName + QStringLiteral(" to ") + nick);
    return true;
}

void FileTransfers::receivefile(const QString& nick, const QString& fileName, const QString& folder,
                                qint64 size, const QString& host, const QString& port,
                                qint64 resumefrom) {
    // No token is passed, so port "0" here counts as a bad port, not a passive offer.
    d->startReceive(nick, fileName, folder, size, host, port, resumefrom, {});
}

void FileTransfers::Private::startReceive(const QString& nick, const QString& fileName,
                                          const QString& folder, qint64 size, const QString& host,
                                          const QString& port, qint64 resumefrom,
                                          const QString& token) {
    // Our own nick, a name that isn't plain, and a second receive of the same name from the same
    // nick are dropped without a row.
    if (sameNick(nick, link.defaultNick()) || !isPlainFileName(fileName)) return;
    for (const tfilein* transfer : inboundtransfers)
        if (sameNick(transfer->nick, nick) && sameNick(transfer->filename, fileName)) return;
    auto* transfer = new tfilein(context, inbound, &q);
    transfer->nick = nick;
    transfer->filename = fileName;
    transfer->folder = withSlash(folder);
    transfer->size = size;
    transfer->resumefrom = resumefrom;
    transfer->token = token;
    transfer->starttime = transfer->lastactivity = now();
    transfer->row =
        inbound.addRow({nick, transfer->path(), QStringLiteral("---"), QString::number(size),
                        QStringLiteral("---"), QStringLiteral("---"), lookingText(0)});
    bool portOk = false;
    const int portNumber = port.trimmed().toInt(&portOk);
    // Passive means port 0 with a token: we listen and send back a SEND offer with our port and
    // that token. Otherwise the port must lie in 1..65535; "0" with no token ends in the socket
    // error.
    const bool passive = portOk && portNumber == 0 && !token.isEmpty();
    if (passive ? !listenOn(*transfer) : (!portOk || portNumber <= 0 || portNumber > 65535)) {
        transfer->setStatusCell(QStringLiteral("Error: Can't Open Socket"));
        delete transfer;
        return;
    }
    watch(transfer);
    inboundtransfers.push_back(transfer);
    dccfileintimer.start();
    transfer->state = TransferState::Looking;
    link.fireChatEvent(nullptr, QStringLiteral("Receiving File from User"), {nick, fileName});
    link.setStatus(nick + QStringLiteral(" is Sending you ") + fileName + u'.');
    // Last: a connection that fails at once frees the transfer.
    if (passive)
        link.sendCtcp(nick,
                      sendOfferText(fileName, false,
                                    offerAddressField(link.offerAddress(settings.dcc.offeraddress)),
                                    transfer->port, size, token));
    else
        transfer->connectTo(host, quint16(portNumber));
}

void FileTransfers::expireresumerequests() {
    const qint64 now = d->now();
    // A request made at 1000 ms is dropped once now passes 241000 ms.
    std::erase_if(d->resumerequests, [now](const tresumedat& request) {
        return now - request.time > ResumeRequestLifeMs;
    });
}

void FileTransfers::closealltransfers() {
    // Each finishOff erases the front element, so the loops end; the timers are started again by
    // the next send or receive.
    while (!d->outboundtransfers.empty())
        d->finishOff(d->outboundtransfers.front());
    while (!d->inboundtransfers.empty())
        d->finishOff(d->inboundtransfers.front());
    d->resumerequests.clear();
    clearOfferQueue();
    // An answer still on its way belongs to an offer that is gone.
    d->filepromptopen = false;
    ++d->promptId;
    d->dccfileouttimer.stop();
    d->dccfileintimer.stop();
    d->refreshTimer.stop();
}

void FileTransfers::clearOfferQueue() {
    d->fileofferqueue.clear();
}

TransferTable& FileTransfers::outbound() {
    return d->outbound;
}

TransferTable& FileTransfers::inbound() {
    return d->inbound;
}

void FileTransfers::dccfileouttimerTimer() {
    if (d->outboundtransfers.empty()) {
        d->dccfileouttimer.stop();
        return;
    }
    // Iterates over a copy, because finishOff erases from the list itself; the timer stops itself
    // once the list is empty.
    const auto transfers = d->outboundtransfers;
    for (tfileout* transfer : transfers)
        if (d->superviseOutbound(*transfer)) d->finishOff(transfer);
}

void FileTransfers::dccfileintimerTimer() {
    if (d->inboundtransfers.empty()) {
        d->dccfileintimer.stop();
        return;
    }
    const auto transfers = d->inboundtransfers;
    for (tfilein* transfer : transfers)
        if (d->superviseInbound(*transfer)) d->finishOff(transfer);
}

namespace {
void speedNotApplicable(Transfer& transfer) {
    // Only an exact "0" becomes "n/a".
    if (transfer.table().cell(transfer.row, TransferTable::Speed) == QLatin1String("0"))
        transfer.setCell(TransferTable::Speed, QStringLiteral("n/a"));
}
} // namespace

// True when the transfer is finished off; its row keeps the last word.
bool FileTransfers::Private::superviseOutbound(tfileout& t) {
    const qint64 idle = now() - t.lastactivity;
    const QStringList args{t.nick, t.filename};
    // Done and Killed wait 10 s after the last activity before the row gets its final text; Setup
    // and Looking count down to the 240 s timeout.
    switch (t.state) {
    case TransferState::Setup:
    case TransferState::Looking:
        if (idle <= LookingTimeoutMs) {
            t.setStatusCell(lookingText(idle));
            return false;
        }
        link.fireChatEvent(nullptr, QStringLiteral("Error Sending File"), args);
        t.setStatusCell(QStringLiteral("Timeout Error: Can't find ") + t.nick);
        link.setStatus(QStringLiteral("File Send Aborted: Can't find ") + t.nick);
        return true;
    case TransferState::Done:
        if (idle <= 10000) return false;
        link.fireChatEvent(nullptr, QStringLiteral("File Sent"), args);
        link.fireChatEvent(nullptr, QStringLiteral("Outbound DCC File Transfer Finish"), args);
        t.setCell(TransferTable::Done, QString::number(t.size));
        t.setCell(TransferTable::Completed, QStringLiteral("100%"));
        speedNotApplicable(t);
        t.setStatusCell(QStringLiteral("Done."));
        link.setStatus(QStringLiteral("File Successfully Sent to ") + t.nick + u'(' + t.filename +
                       u')');
        return true;
    case TransferState::Connected:
    case TransferState::Moving:
        if (idle <= LookingTimeoutMs) return false;
        link.fireChatEvent(nullptr, QStringLiteral("Error Sending File"), args);
        t.setStatusCell(QStringLiteral("Timeout Error: Can't find ") + t.nick +
                        QStringLiteral(" anymore."));
        return true;
    case TransferState::Killed:
        if (idle <= 10000) return false;
        link.fireChatEvent(nullptr, QStringLiteral("Error Sending File"), args);
        t.setStatusCell(QStringLiteral("Transfer Terminated by ") + t.nick);
        speedNotApplicable(t);
        link.setStatus(QStringLiteral("File Send Terminated by ") + t.nick);
        return true;
    }
    return false;
}

bool FileTransfers::Private::superviseInbound(tfilein& t) {
    const qint64 idle = now() - t.lastactivity;
    const QStringList args{t.nick, t.filename};
    // The path comes from the row's FileName cell, used in the status lines.
    const QString path = inbound.cell(t.row, TransferTable::FileName);
    // Done and Killed wait 5 s here. All active states share the 240 s timeout, but only Setup and
    // Looking show the countdown.
    switch (t.state) {
    case TransferState::Done:
        if (idle <= 5000) return false;
        link.fireChatEvent(nullptr, QStringLiteral("Inbound DCC File Transfer Finish"), args);
        // The Done cell takes the Size cell's text, not a count kept by the transfer.
        t.setCell(TransferTable::Done, inbound.cell(t.row, TransferTable::Size));
        t.setCell(TransferTable::Completed, QStringLiteral("100%"));
        speedNotApplicable(t);
        t.setStatusCell(QStringLiteral("Done."));
        link.setStatus(QStringLiteral("Successfully Received ") + path + QStringLiteral(" from ") +
                       t.nick + u'.');
        return true;
    case TransferState::Killed:
        if (idle <= 5000) return false;
        link.fireChatEvent(nullptr, QStringLiteral("Error Receiving File"), args);
        speedNotApplicable(t);
        t.setStatusCell(QStringLiteral("Transfer Terminated by ") + t.nick);
        link.setStatus(QStringLiteral("File Receive Terminated (") + path +
                       QStringLiteral(") by ") + t.nick + u'.');
        return true;
    case TransferState::Setup:
    case TransferState::Looking:
    case TransferState::Connected:
    case TransferState::Moving:
        if (idle <= LookingTimeoutMs) {
            if (t.state == TransferState::Looking || t.state == TransferState::Setup)
                t.setStatusCell(lookingText(idle));
            return false;
        }
        link.fireChatEvent(nullptr, QStringLiteral("Error Receiving File"), args);
        t.setStatusCell(QStringLiteral("Timeout Error: Can't find ") + t.nick);
        link.setStatus(QStringLiteral("File Receive Aborted (") + path +
                       QStringLiteral(") Can't find ") + t.nick + u'.');
        return true;
    }
    return false;
}

void FileTransfers::refreshProgress() {
    bool moving = false;
    for (tfileout* transfer : d->outboundtransfers)
        if (transfer->state == TransferState::Moving) {
            transfer->refreshProgress();
            moving = true;
        }
    for (tfilein* transfer : d->inboundtransfers)
        if (transfer->state == TransferState::Moving) {
            transfer->refreshProgress();
            moving = true;
        }
    // With nothing Moving the timer stops; the next started signal starts it again.
    if (!moving) d->refreshTimer.stop();
}

namespace {
bool isDeadStatus(const QString& status) {
    // These prefixes match the final statuses the supervisors write; "Error: Can't Open Socket"
    // and "Looking..." rows are not dead.
    return status.startsWith(QLatin1String("Done.")) ||
           status.startsWith(QLatin1String("Timeout")) ||
           status.startsWith(QLatin1String("Transfer"));
}
} // namespace

void FileTransfers::removeSelected(TransferTable::Direction page, const QList<int>& rows) {
    TransferTable& table = page == TransferTable::Sending ? d->outbound : d->inbound;
    QList<TransferTable::RowId> ids;
    // Rows are turned into ids first, because removing a row shifts the indices after it;
    // out-of-range rows are skipped.
    for (const int row : rows)
        if (row >= 0 && row < table.rows()) ids << table.idAt(row);
    for (const TransferTable::RowId id : ids) {
        Transfer* owner = nullptr;
        if (page == TransferTable::Sending) {
            for (tfileout* transfer : d->outboundtransfers)
                if (transfer->row == id) owner = transfer;
        } else {
            for (tfilein* transfer : d->inboundtransfers)
                if (transfer->row == id) owner = transfer;
        }
        // The transfer is finished off before its row goes.
        if (owner) d->finishOff(owner);
        table.removeRowById(id);
    }
}

void FileTransfers::removeDead(TransferTable::Direction page) {
    TransferTable& table = page == TransferTable::Sending ? d->outbound : d->inbound;
    // Only rows are removed; dead ids are gathered first so removal doesn't shift the scan.
    QList<TransferTable::RowId> dead;
    for (int row = 0; row < table.rows(); ++row)
        if (isDeadStatus(table.cell(table.idAt(row), TransferTable::Status)))
            dead << table.idAt(row);
    for (const TransferTable::RowId id : dead)
        table.removeRowById(id);
}

// Returns the FileName cell of the first selected inbound row whose status is exactly "Done.", or
// empty when there is none.
QString FileTransfers::openablePath(const QList<int>& rows) const {
    for (const int row : rows) {
        if (row < 0 || row >= d->inbound.rows()) continue;
        const TransferTable::RowId id = d->inbound.idAt(row);
        if (d->inbound.cell(id, TransferTable::Status) == QLatin1String("Done."))
            return d->inbound.cell(id, TransferTable::FileName);
    }
    return {};
}

QString FileTransfers::stateText(TransferTable::Direction page, TransferTable::RowId row) const {
    static const char* const Outbound[] = {"looking...", "looking", "connected",
                                           "sending",    "done",    "Killed by Dest."};
    static const char* const Inbound[] = {"looking...", "looking", "connected",
                                          "receiving",  "done",    "killed by sender"};
    // The state's integer value indexes the six texts; an empty string means no live transfer owns
    // the row.
    if (page == TransferTable::Sending) {
        for (const tfileout* transfer : d->outboundtransfers)
            if (transfer->row == row) return QLatin1String(Outbound[int(transfer->state)]);
    } else {
        for (const tfilein* transfer : d->inboundtransfers)
            if (transfer->row == row) return QLatin1String(Inbound[int(transfer->state)]);
    }
    return {};
}

int FileTransfers::outboundCount() const {
    return int(d->outboundtransfers.size());
}

int FileTransfers::inboundCount() const {
    return int(d->inboundtransfers.size());
}

int FileTransfers::resumeRequestCount() const {
    return int(d->resumerequests.size());
}

int FileTransfers::queuedOfferCount() const {
    return int(d->fileofferqueue.size());
}

QString FileTransfers::receivedFilesFolder() const {
    return d->programFolder + QStringLiteral("Received Files/");
}

} // namespace zephlin
