#pragma once

#include "core/frontend.h"
#include "dcc/filetransfers.h"
#include "dcc/transfer.h"

#include <QSet>
#include <QStringList>
#include <QTimer>
#include <vector>

namespace zephlin {

class DccLink;
class FrontEnd;
struct Settings;

// A resume we asked for, waiting for the sender's DCC ACCEPT.
struct tresumedat {
    QString nick;
    QString filename;
    QString folder;
    qint64 size = 0;
    QString address; // dotted or IPv6 text
    QString port;
    qint64 resumefrom = 0;
    qint64 time = 0;
    QString token; // passive offers
};

// An inbound offer as the question about it was asked.
struct AskedOffer {
    QString nick;
    QString userhost;
    DccSendOffer offer;
    QString name; // theme mark cut
    QString folder;
};

struct FileTransfers::Private {
    Private(FileTransfers& owner, DccLink& dccLink, FrontEnd& frontEnd, Settings& settingsModel,
            const QString& folder);

    FileTransfers& q;
    DccLink& link;
    FrontEnd& ui;
    Settings& settings;
    QString programFolder; // ends in "/"
    TransferTable outbound{TransferTable::Sending};
    TransferTable inbound{TransferTable::Receiving};
    FileTransfers::Clock clock;
    TransferContext context;
    std::vector<tfileout*> outboundtransfers;
    std::vector<tfilein*> inboundtransfers;
    std::vector<tresumedat> resumerequests;
    QStringList fileofferqueue;
    bool filepromptopen = false;
    quint64 promptId = 0;
    QTimer dccfileouttimer;
    QTimer dccfileintimer;
    QTimer refreshTimer;
    QSet<int> reservedPorts; // found in use while choosing
    qint64 blockSize = Transfer::MaxBlock;

    qint64 now() const;
    int choosePort();
    // Listens on a chosen port, trying the next ones while in use.
    bool listenOn(Transfer& transfer);
    void watch(Transfer* transfer);
    void finishOff(Transfer* transfer);
    // The address put in our offers, as shown and as sent.
    QString newToken() const;
    void startReceive(const QString& nick, const QString& fileName, const QString& folder,
                      qint64 size, const QString& host, const QString& port, qint64 resumefrom,
                      const QString& token);
    tfileout* findOutbound(const QString& nick, int port, const QString& token) const;
    QSet<QString> activeInboundPaths() const;
    void refused(const QString& nick);

    // Offers (fileoffers.cpp).
    bool answerPassiveReply(const QString& nick, const DccSendOffer& offer);
    void askAbout(const AskedOffer& asked);
    void answered(const AskedOffer& asked, const FileOfferAnswer& answer);
    void acceptOffer(const AskedOffer& asked, const QString& folder);
    void requestResume(const AskedOffer& asked, const QString& folder);
    void replayQueuedOffer();

    // The supervisors' cases (filetransfers.cpp).
    bool superviseOutbound(tfileout& transfer);
    bool superviseInbound(tfilein& transfer);
};

} // namespace zephlin
