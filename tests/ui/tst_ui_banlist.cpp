// The ban window opens after the server line that ends the list is handled,
// and the connection keeps answering while it is open.
#include "support/dispatchharness.h"
#include "ui/banlistdialog.h"

#include <QApplication>
#include <QTest>

using namespace zephlin;

namespace {
// Opens the real window, as the main window does, and notes what had gone
// out by then.
struct BanWindowFrontEnd : RecordingFrontEnd {
    QStringList* sent = nullptr;
    QStringList sentWhenOpened;
    QPointer<BanListDialog> dialog;
    void showBanList(const QString& caption, const QString& channel, const QStringList& masks,
                     std::function<void(const QStringList&)> removed) override {
        sentWhenOpened = *sent;
        dialog = new BanListDialog(caption, channel, masks);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [d = dialog.data(), removed = std::move(removed)](int result) {
                             removed(result == QDialog::Accepted ? d->markedMasks()
                                                                 : QStringList());
                         });
        dialog->open();
    }
};
} // namespace

class TestBanListWindow : public QObject {
    Q_OBJECT
private slots:
    void pingAnsweredWhileOpen();
};

void TestBanListWindow::pingAnsweredWhileOpen() {
    BanWindowFrontEnd window;
    DispatchHarness h("me", true, [&](ConnectionServices& wired) { wired.ui = &window; });
    window.sent = &h.sent;
    h.joined("#b", "@me");
    h.connection->inquiries().banlist("#b", h.channel("#b"));
    h.sent.clear();
    // The end of the list and a PING come in one read.
    h.server.send(":irc.test 367 me #b *!*@one op 1\r\n"
                  ":irc.test 368 me #b :End of Channel Ban List\r\n"
                  "PING :first\r\n");
    QTRY_VERIFY(window.dialog && window.dialog->isVisible());
    QVERIFY(window.dialog->isModal());
    QCOMPARE(window.sentWhenOpened, QStringList{"PONG :first"});
    h.server.sendLine("PING :second");
    QTRY_COMPARE(h.sent, (QStringList{"PONG :first", "PONG :second"}));
    QVERIFY(window.dialog && window.dialog->isVisible());
    window.dialog->reject();
    QVERIFY(!h.sent.contains("MODE #b -b *!*@one"));
}

QTEST_MAIN(TestBanListWindow)
#include "tst_ui_banlist.moc"
