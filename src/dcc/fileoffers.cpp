/*
 * Handles incoming DCC SEND offers and the RESUME/ACCEPT exchange for FileTransfers.
 * handlefileoffer parses an offer and first checks whether it answers one of our own passive
 * offers; otherwise it ignores, queues, accepts or prompts, as the inbound action setting says. An
 * open prompt sets filepromptopen, and offers that arrive meanwhile are queued as raw lines and
 * replayed through the link once the answer comes. Accepting picks a free name in the chosen
 * folder and calls startReceive; resuming sends a RESUME and records a tresumedat, which
 * handleresumeaccept later matches to start the receive from the agreed position.
 */
#include "core/frontend.h"
#include "dcc/dcclink.h"
#include "dcc/filetransfers.h"
#include "dcc/filetransfers_p.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace zephlin {

namespace {
// These values are compared with settings.dcc.fileinboundaction as stored, so their numbers must
// stay as they are.
enum InboundAction { GetWithoutPrompt = 0, Prompt = 1, IgnoreIt = 2 };

// Nicks match without regard to case, so "Bob" and "bob" are one peer.
bool sameNick(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only a non-empty folder gets a slash: "/tmp" becomes "/tmp/", while "/tmp/" and "" stay as they
// are.
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// The CTCP fields are split on blanks, so a name such as my file.txt goes out as "my file.txt" in
// quotes.
QString quotedIfBlank(const QString& name) {
    return name.contains(u' ') ? u'"' + name + u'"' : name;
}
} // namespace

// The passive-reply check comes before the inbound action, so a reply to our own passive offer is
// taken even when inbound offers are ignored or a prompt is open.
void FileTransfers::handlefileoffer(const QString& line, const QString& nick,
                                    const QString& userhost, const QString& text) {
    const std::optional<DccSendOffer> offer = parseSendOffer(text);
    // The answer to our own passive offer is no new offer.
    if (offer && !nick.isEmpty() && d->answerPassiveReply(nick, *offer)) return;
    const int action = d->settings.dcc.fileinboundaction;
    if (action == IgnoreIt) return;
    // The raw line is queued rather than the parsed offer, so a replay goes through the link's
    // normal dispatch and is checked from the start.
    if (action == Prompt && d->filepromptopen) {
        d->fileofferqueue << line;
        return;
    }
    // This runs after the queue check, so a malformed line met while a prompt is open is refused
    // only when it is replayed.
    if (nick.isEmpty() || !offer) {
        d->refused(nick);
        return;
    }
    AskedOffer asked{nick, userhost, *offer, offer->fileName, {}};
    // A name ending in "zzz" loses that suffix ("blue.setzzz" becomes "blue.set"); askAbout then
    // marks the question as a theme by comparing the two names.
    const bool theme = asked.name.endsWith(QLatin1String("zzz"));
    if (theme) asked.name.chop(3);
    // The plain-name check runs on the name after the cut, which is the name that will be written
    // to disk.
    if (!isPlainFileName(asked.name)) {
        d->refused(nick);
        return;
    }
    // The extension picks a folder from the filter lines; with "nofilter" the received-files
    // folder is used and created, so the receive has a folder to write in.
    asked.folder = filterfolder(d->settings.dcc.filters, fileExtension(asked.name));
    if (asked.folder == QLatin1String("nofilter")) {
        asked.folder = receivedFilesFolder();
        QDir().mkpath(asked.folder);
    }
    // IgnoreIt has already returned, so GetWithoutPrompt or any unknown value accepts straight
    // away.
    if (action != Prompt) {
        d->acceptOffer(asked, asked.folder);
        return;
    }
    d->askAbout(asked);
}

// Returns true only for an offer with a real port and a token that matches, for this nick, an
// outbound transfer still Looking and not listening; that is, the peer now listens for our passive
// offer, so we connect to it.
bool FileTransfers::Private::answerPassiveReply(const QString& nick, const DccSendOffer& offer) {
    if (offer.passive() || offer.token.isEmpty()) return false;
    tfileout* transfer = findOutbound(nick, 0, offer.token);
    if (!transfer || transfer->state != TransferState::Looking || transfer->isListening())
        return false;
    transfer->connectTo(offer.host, offer.port);
    return true;
}

void FileTransfers::Private::askAbout(const AskedOffer& asked) {
    FileOfferQuestion question;
    question.nick = asked.nick;
    question.fileName = asked.name;
    question.size = asked.offer.size;
    question.folder = asked.folder;
    question.theme = asked.name != asked.offer.fileName;
    filepromptopen = true;
    // Each question gets a new id; closealltransfers also bumps promptId and clears
    // filepromptopen, so an answer to an older question is dropped, as is one after the owner is
    // destroyed.
    const quint64 id = ++promptId;
    QPointer<FileTransfers> alive(&q);
    ui.askFileOffer(question, [this, alive, id, asked](const FileOfferAnswer& answer) {
        // Closed meanwhile (disconnect, shutdown): the offer is gone.
        if (!alive || id != promptId || !filepromptopen) return;
        filepromptopen = false;
        answered(asked, answer);
        // Queued offers are replayed only after the answer has been handled.
        replayQueuedOffer();
    });
}

void FileTransfers::Private::answered(const AskedOffer& asked, const FileOfferAnswer& answer) {
    // A blank answer folder keeps the one the filter chose; any other gets a trailing slash.
    const QString folder =
        answer.folder.trimmed().isEmpty() ? asked.folder : withSlash(answer.folder);
    switch (answer.choice) {
    case FileOfferChoice::Accept:
        acceptOffer(asked, folder);
        break;
    case FileOfferChoice::Resume:
        requestResume(asked, folder);
        break;
    case FileOfferChoice::IgnoreUser:
        // Only the link is told to ignore the user; the offer itself is not taken.
        link.ignoreUser(asked.nick, asked.userhost);
        break;
    case FileOfferChoice::Reject:
        break;
    }
}

void FileTransfers::Private::acceptOffer(const AskedOffer& asked, const QString& folder) {
    // The chosen folder becomes the saved folder setting. An empty unique name means no usable
    // name was found, and the offer is refused.
    settings.dcc.filesavefolder = folder;
    // Never over a file that is there, nor one another transfer is writing.
    const QString name = uniqueFileName(folder, asked.name, activeInboundPaths());
    if (name.isEmpty()) {
        refused(asked.nick);
        return;
    }
    // The port goes on as text, with resume position 0 and the offer's token, so for a passive
    // offer (port 0 with a token) startReceive listens instead of connecting.
    startReceive(asked.nick, name, folder, asked.offer.size, asked.offer.host,
                 QString::number(asked.offer.port), 0, asked.offer.token);
}

void FileTransfers::Private::requestResume(const AskedOffer& asked, const QString& folder) {
    const QFileInfo partial(folder + asked.name);
    // Only a regular file with bytes counts as a partial one; with none the offer is accepted as
    // new, and a partial file as large as the offer or larger ends here with nothing sent.
    const qint64 have = partial.isFile() ? partial.size() : 0;
    if (have <= 0) {
        acceptOffer(asked, folder);
        return;
    }
    if (have >= asked.offer.size) return;
    settings.dcc.filesavefolder = folder;
    QString text = QStringLiteral("DCC RESUME file.ext %1 %2").arg(asked.offer.port).arg(have);
    if (!asked.offer.token.isEmpty()) text += u' ' + asked.offer.token;
    link.sendCtcp(asked.nick, text);
    // The recorded position is the byte count on disk, e.g. 4096 of 10000. Its time from now()
    // lets expireresumerequests drop it after 240 s.
    resumerequests.push_back({asked.nick, asked.name, folder, asked.offer.size, asked.offer.host,
                              QString::number(asked.offer.port), have, now(), asked.offer.token});
}

void FileTransfers::Private::replayQueuedOffer() {
    // An offer dropped on its replay asks nothing, so the next one goes on.
    while (!filepromptopen && !fileofferqueue.isEmpty())
        link.redispatch(fileofferqueue.takeFirst());
}

void FileTransfers::handleresumerequest(const QString& nick, const QString& text) {
    const std::optional<DccResumeMessage> request = parseResumeMessage(text);
    if (!request) {
        d->refused(nick);
        return;
    }
    // findOutbound matches on the port, or on the token when the port is 0.
    tfileout* transfer = d->findOutbound(nick, request->port, request->token);
    if (!transfer) {
        d->refused(nick);
        return;
    }
    // Once the connection has started, its starting point is settled.
    if (transfer->state != TransferState::Looking) return;
    // A position equal to the size is accepted; only one beyond it is refused.
    if (request->position > transfer->size) {
        d->refused(nick);
        return;
    }
    // Both fields are set, and the ACCEPT echoes the same port, position and token.
    transfer->position = request->position;
    transfer->resumefrom = request->position;
    QString accept = QStringLiteral("DCC ACCEPT %1 %2 %3")
                         .arg(quotedIfBlank(request->fileName))
                         .arg(request->port)
                         .arg(request->position);
    if (!request->token.isEmpty()) accept += u' ' + request->token;
    d->link.sendCtcp(nick, accept);
}

void FileTransfers::handleresumeaccept(const QString& nick, const QString& text) {
    const std::optional<DccResumeMessage> accept = parseResumeMessage(text);
    if (!accept) {
        d->refused(nick);
        return;
    }
    const QString port = QString::number(accept->port);
    auto& requests = d->resumerequests;
    // For port 0 the token must match too. The first match is used and erased, so a repeated
    // ACCEPT finds nothing and is refused.
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const tresumedat& r) {
        return r.port == port && sameNick(r.nick, nick) &&
               (accept->port != 0 || r.token == accept->token);
    });
    if (found == requests.end()) {
        d->refused(nick);
        return;
    }
    // Copied before the erase, which ends the life of the element the iterator points at.
    const tresumedat request = *found;
    requests.erase(found);
    d->startReceive(request.nick, request.filename, request.folder, request.size, request.address,
                    request.port, request.resumefrom, request.token);
}

} // namespace zephlin
