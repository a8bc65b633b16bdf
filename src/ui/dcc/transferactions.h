#pragma once

#include "dcc/filetransfers.h"
#include "dcc/transfertable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zephlin {

// What the Sending and Receiving pages' buttons ask of the transfers. Rows
// are row numbers of the page's table, in ascending order.
class TransferActions {
public:
    virtual ~TransferActions() = default;
    virtual void removeSelected(TransferTable::Direction page, const QList<int>& rows) = 0;
    virtual void removeDead(TransferTable::Direction page) = 0;
    // The path "Open Selected File" opens, or empty when none of rows can be.
    virtual QString openablePath(const QList<int>& rows) const = 0;
    // The send dialog's files: names in folder, each offered to nick.
    virtual void sendFiles(const QString& nick, const QStringList& files,
                           const QString& folder) = 0;
};

// The pages' actions carried out by the file transfers themselves.
class FileTransferActions : public TransferActions {
public:
    explicit FileTransferActions(FileTransfers& transfers) : m_transfers(transfers) {}
    void removeSelected(TransferTable::Direction page, const QList<int>& rows) override {
        m_transfers.removeSelected(page, rows);
    }
    void removeDead(TransferTable::Direction page) override { m_transfers.removeDead(page); }
    QString openablePath(const QList<int>& rows) const override {
        return m_transfers.openablePath(rows);
    }
    void sendFiles(const QString& nick, const QStringList& files, const QString& folder) override {
        for (const QString& file : files)
            m_transfers.sendfile(nick, file, folder, false);
    }

private:
    FileTransfers& m_transfers;
};

} // namespace zephlin
