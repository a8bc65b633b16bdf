#pragma once

#include "dcc/transfertable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zephlin {

class DccLink;
class FrontEnd;
struct Settings;

// DCC file transfers both ways: offers, the block pump, acknowledgements,
// resume, time-outs and the Sending and Receiving pages' rows.
class FileTransfers : public QObject {
    Q_OBJECT
public:
    FileTransfers(DccLink& link, FrontEnd& ui, Settings& settings, const QString& programFolder,
                  QObject* parent = nullptr);
    ~FileTransfers() override;

    // Chooses the port of a new listener (the hub knows every taken port).
    void setPortChooser(std::function<int()> choose) { m_choosePort = std::move(choose); }
    // Milliseconds on a steady clock; tests move their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // Bytes per block of our sends (1 MiB at most).
    void setBlockSize(qint64 bytes);
    // Ports our outbound transfers listen on.
    QList<int> listeningPorts() const;

    // False when nothing was offered (own nick, a duplicate, an unreadable file).
    bool sendfile(const QString& nick, const QString& fileName, const QString& folder, bool theme);
    void receivefile(const QString& nick, const QString& fileName, const QString& folder,
                     qint64 size, const QString& host, const QString& port, qint64 resumefrom);
    // text: the CTCP text without its delimiters; line: the whole server line.
    void handlefileoffer(const QString& line, const QString& nick, const QString& userhost,
                         const QString& text);
    void handleresumerequest(const QString& nick, const QString& text);
    void handleresumeaccept(const QString& nick, const QString& text);
    void expireresumerequests();
    // Disconnect and shutdown: every transfer closed and freed, resume
    // requests and queued offers dropped.
    void closealltransfers();
    void clearOfferQueue();

    TransferTable& outbound();
    TransferTable& inbound();
    // The tool buttons, with the selected row numbers of a page.
    void removeSelected(TransferTable::Direction page, const QList<int>& rows);
    void removeDead(TransferTable::Direction page);
    // "Open Selected File": the first selected "Done." row's path, or empty.
    QString openablePath(const QList<int>& rows) const;

    // The two 5 s supervisors (dccfileouttimer, dccfileintimer) and the
    // progress refresh, run by their timers; tests call them directly.
    void dccfileouttimerTimer();
    void dccfileintimerTimer();
    void refreshProgress();
    // The state of the transfer owning a row ("looking", "sending", "done",
    // "Killed by Dest.", ...); empty once it is finished off.
    QString stateText(TransferTable::Direction page, TransferTable::RowId row) const;
    int outboundCount() const;
    int inboundCount() const;
    int resumeRequestCount() const;
    int queuedOfferCount() const;
    // programFolder + "Received Files/": where unfiltered files go.
    QString receivedFilesFolder() const;

private:
    std::function<int()> m_choosePort;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zephlin
