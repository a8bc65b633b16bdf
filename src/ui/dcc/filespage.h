#pragma once

#include "dcc/transfertable.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;

namespace zephlin {

class FileServerPage;
class FrontEnd;
class SendFilesDialog;
class TransferActions;
struct Settings;

// The "Files" header page (filepanel): the Receiving and Sending pages with
// their tool buttons, the inbound choice and folder filters, and the file
// server's page.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    explicit FilesPage(Settings& settings, QWidget* parent = nullptr);
    // The tables the views show (the transfers' TransferTable models) and
    // what their buttons do; opening a received file goes through frontEnd.
    void attach(QAbstractItemModel& sending, QAbstractItemModel& receiving,
                TransferActions* actions, FrontEnd* frontEnd);

    QTabWidget* tabs() const { return m_tabs; }
    QTableView* view(TransferTable::Direction page) const;
    FileServerPage* fileServerPage() const { return m_fileServer; }
    // Selected row numbers of a page, in ascending order.
    QList<int> selectedRows(TransferTable::Direction page) const;

    void removeSelected(TransferTable::Direction page);
    void removeDead(TransferTable::Direction page);
    void openSelected();
    void showFilters(bool shown);
    // Opens "Select Files for DCC Send", or raises it when it is open.
    SendFilesDialog* openSendDialog();
    // "Send File..." for a nick: the dialog opens with the nick filled in; a
    // further nick waits until the open dialog has closed.
    void sendFilesTo(const QString& nick);

private:
    QWidget* buildReceiving();
    QWidget* buildSending();
    QWidget* buildFilters();
    QTableView* buildView(const QString& name, QWidget* parent);
    QToolButton* toolButton(const char* name, const char* hint, int icon, QWidget* parent);
    void openNextSend();

    Settings& m_settings;
    TransferActions* m_actions = nullptr;
    FrontEnd* m_frontEnd = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableView* m_inbound = nullptr;  // inboundfilelist
    QTableView* m_outbound = nullptr; // outboundfilelist
    QWidget* m_filterPanel = nullptr;
    QPlainTextEdit* m_filterlist = nullptr;
    FileServerPage* m_fileServer = nullptr;
    QPointer<SendFilesDialog> m_sendDialog;
    QStringList m_sendQueue;
};

} // namespace zephlin
