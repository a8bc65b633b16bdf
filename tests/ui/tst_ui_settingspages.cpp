// The settings tabs under the offscreen platform, wired to a client logged in
// to a scripted server: what the controls send and what they write into the model.
#include "commands/dccactions.h"
#include "support/liveclient.h"
#include "support/scriptedserver.h"
#include "ui/aliaspage.h"
#include "ui/channelspage.h"
#include "ui/connectionpage.h"
#include "ui/messagespage.h"
#include "ui/notifypage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestUiSettingsPages : public QObject {
    Q_OBJECT
private slots:
    void tabsKeepTheConnectionControls();
    void messageControlsEditTheirFields_data();
    void messageControlsEditTheirFields();
    void awayAndInvisibleClicksReachTheServer_data();
    void awayAndInvisibleClicksReachTheServer();
    void joinButtonBuildsTheChannel_data();
    void joinButtonBuildsTheChannel();
    void favoritesAddJoinAndRemove();
    void inviteAndPrivateChatFields();
    void saslFieldsEditTheIdentity();
    void addUserNumbersNewNicks_data();
    void addUserNumbersNewNicks();
    void editNeedsThePermission();
    void editOutcomes_data();
    void editOutcomes();
    void deleteSelectsTheLastEntry();
    void columnSwitchesHideColumns();
    void captionColumnFitsTheWidestCaption();
    void buttonsFollowTheMark();
    void addUserStopsAtTheLimit();
    void aliasMemoRoundTrip();
    void deletingANicknameEntry();
    void screenshotsOfEveryTab();
};

namespace {
// The nick the client logs in with; the MODE lines and nickname checks below expect it.
const QString Me = QStringLiteral("zeph");

// The settings page on a client logged in to a scripted server.
struct Pages {
    // The server the client logs in to; every line the client sends arrives here and is read back
    // through sent().
    ScriptedServer server;
    // Holds the settings, server list, connection, ui, registry and sender the page is attached
    // to.
    LiveClient me;
    // Built in start(), after the login, from the client's settings and servers.
    std::unique_ptr<ConnectionPage> page;
    // Numbers the marker lines, so each call of sent() waits for a line no earlier call used.
    int markers = 0;

    // Settings the page reads while it is built go in before start.
    bool start(const QStringList& friends = {}) {
        // Answers the client's USER line with the welcome for Me, so the client counts as
        // registered.
        QObject::connect(&server, &ScriptedServer::lineReceived, &server, [this](const QString& l) {
            if (l.startsWith(QLatin1String("USER "))) server.sendWelcome(Me);
        });
        // A failed login returns false, which makes QVERIFY(p.start()) fail the test.
        if (!me.logIn(server.port(), Me)) return false;
        // Friends go into the notify list before the page is built, so the Notify List tab shows
        // them from the start.
        me.connection->notifyList().setCaptions(friends);
        page = std::make_unique<ConnectionPage>(me.settings, me.servers);
        page->resize(900, 560);
        // The connection and ui drive the page's state; the sender carries the lines its buttons
        // send.
        page->attach(me.connection.get(), &me.ui);
        page->attachSender(me.sender.get());
        page->show();
        // Activation gives the page focus, which focus checks such as the one in
        // addUserNumbersNewNicks need.
        page->activateWindow();
        // The lines of the login go out before the page is used.
        if (server.waitForLine(QStringLiteral("AWAY")).isEmpty() ||
            !QTest::qWaitForWindowActive(page.get()))
            return false;
        // Drops the login's lines, so sent() returns only lines caused by the test's own actions.
        server.clearReceived();
        return true;
    }
    template <typename T> T* child(const char* name) const {
        // findChild searches all descendants by object name; a null result is logged with the name
        // before the caller uses it.
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found) qWarning("no control named %s", name);
        return found;
    }
    void showTab(const QString& caption) {
        QTabWidget* tabs = page->tabs();
        // Captions match exactly; an unknown caption leaves the current tab unchanged.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    }
    // Lines the client sent since the last look. A marker line goes out
    // after them through the same queue; once it arrives, all of them have.
    QStringList sent(int expected) {
        // The first call sends "ZZMARKER 1", the second "ZZMARKER 2".
        const QString marker = QStringLiteral("ZZMARKER %1").arg(++markers);
        me.connection->sendLine(marker);
        const bool arrived = !server.waitForLine(marker).isEmpty();
        QStringList lines = server.receivedLines();
        // If the marker never came, indexOf gives -1 and mid(0, -1) keeps every received line.
        lines = lines.mid(0, lines.indexOf(marker));
        // The caller's comparison fails on it: what came may not be all.
        if (!arrived) lines << QStringLiteral("(marker never arrived)");
        server.clearReceived();
        // expected -1: any number, to drain what earlier actions sent.
        if (expected >= 0 && lines.size() != expected) qWarning("%d lines sent, %d expected", int(lines.size()), expected);
        return lines;
    }
    void type(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        // Clearing first makes the typed text replace what the field held.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    NotifyListView* view() const { return page->notifyPage()->view(); }
    QStringList viewCaptions() const {
        QStringList captions;
        for (int i = 0; i < view()->topLevelItemCount(); ++i)
            captions << view()->topLevelItem(i)->text(0);
        return captions;
    }
    QString selectedCaption() const {
        const auto selected = view()->selectedItems();
        // Only the first selected item counts; with nothing selected the result is an empty
        // string.
        return selected.isEmpty() ? QString() : selected.first()->text(0);
    }
    void selectFriend(const QString& caption) {
        const auto found = view()->findItems(caption, Qt::MatchExactly);
        // A caption that is not found leaves the current item unchanged.
        if (!found.isEmpty()) view()->setCurrentItem(found.first());
    }
    // Enabled tool bar buttons, in tool bar order.
    QStringList enabledButtons() const {
        QStringList names;
        // The names are checked in a fixed order, so a result compares equal to a prefix of the
        // full list.
        for (const char* name : {"ToolButton5", "ToolButton18", "ToolButton19", "ToolButton23",
                                 "ToolButton24", "ToolButton26"})
            if (child<QToolButton>(name)->isEnabled()) names << QString::fromLatin1(name);
        return names;
    }
};

// Records the chats DCC is asked to offer.
struct OfferedChats : DccActions {
    // Each offerChat appends its nick; the other actions do nothing.
    QStringList nicks;
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString& nick) override { nicks << nick; }
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};

// Maps a check box's object name to the settings flag it edits, so a test can read the flag; an
// unmapped name gives nullptr.
bool* flagOf(Settings& settings, const QString& box) {
    MessageSettings& m = settings.messages;
    if (box == QLatin1String("CheckBox1")) return &m.joinOnInvite;
    if (box == QLatin1String("CheckBox2")) return &m.leaveEnabled;
    if (box == QLatin1String("CheckBox4")) return &m.versionEnabled;
    if (box == QLatin1String("CheckBox5")) return &m.timeEnabled;
    if (box == QLatin1String("CheckBox9")) return &m.pingEnabled;
    if (box == QLatin1String("CheckBox11")) return &settings.ignoreAllPrivateChats;
    if (box == QLatin1String("CheckBox14")) return &settings.sound.rprivate;
    if (box == QLatin1String("CheckBox15")) return &settings.sound.raccept;
    return nullptr;
}

// Maps a line edit's object name to the text field it edits; an unmapped name gives nullptr.
QString* textOf(Settings& settings, const QString& edit) {
    MessageSettings& m = settings.messages;
    if (edit == QLatin1String("Edit7")) return &m.leave;
    if (edit == QLatin1String("Edit11")) return &m.versionText;
    if (edit == QLatin1String("Edit12")) return &m.timeText;
    if (edit == QLatin1String("Edit15")) return &m.pingText;
    return nullptr;
}

// Saves the picture where ZEPHLIN_SCREENSHOT_DIR says (a temporary folder
// otherwise) and checks that the file holds it.
void keepScreenshot(const QImage& shot, const QString& name) {
    // The temporary folder is removed when the function returns, so without the variable the file
    // is written, checked and deleted.
    QTemporaryDir temp;
    const QString keep = qEnvironmentVariable("ZEPHLIN_SCREENSHOT_DIR");
    const QString path = (keep.isEmpty() ? temp.path() : keep) + QLatin1Char('/') + name;
    QVERIFY2(shot.save(path), qPrintable(path));
    // Loading the file back and converting it to the original format must give the same image, so
    // the saved file holds the picture unchanged.
    QCOMPARE(QImage(path).convertToFormat(shot.format()), shot);
}

// Counts distinct pixel values, so a page of one flat colour gives 1.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Pixels unlike the memo's background along its line `block`, in the page's picture.
int inkOfMemoLine(const QImage& shot, QWidget& page, QPlainTextEdit& memo, int block) {
    // block is zero-based, so 1 is the memo's second line.
    QTextCursor cursor(memo.document()->findBlockByNumber(block));
    const QRect start = memo.cursorRect(cursor);
    cursor.movePosition(QTextCursor::EndOfBlock);
    const QRect end = memo.cursorRect(cursor);
    QWidget* viewport = memo.viewport();
    // The cursor rectangles at the line's start and end are in viewport coordinates; both are
    // mapped into the page, since shot is a grab of the whole page.
    const QRect area(viewport->mapTo(&page, start.topLeft()),
                     viewport->mapTo(&page, QPoint(end.left(), end.bottom())));
    // The background is read 3 pixels in from the viewport's bottom-right corner, where the short
    // memo draws no text.
    const QRgb back = shot.pixel(viewport->mapTo(&page, QPoint(viewport->width() - 3, viewport->height() - 3)));
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += shot.pixel(x, y) != back;
    return ink;
}
} // namespace

void TestUiSettingsPages::tabsKeepTheConnectionControls() {
    // Built without a connection, so the page works only on the model.
    Settings settings;
    ServerList servers;
    ConnectionPage page(settings, servers);
    QCOMPARE(page.objectName(), QStringLiteral("settingspanel"));
    QTabWidget* tabs = page.findChild<QTabWidget*>(QStringLiteral("settingstabs"));
    QVERIFY(tabs);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // Six tabs, in this order.
    QCOMPARE(captions,
             (QStringList{"Connection", "Messages", "Notify List", "Aliases", "Channels", "Ignore"}));
    // Without a connection the boxes still edit the model and send nothing.
    page.findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->click();
    // The click sets the invisible flag in the model.
    QVERIFY(settings.messages.invisible);
}

void TestUiSettingsPages::messageControlsEditTheirFields_data() {
    // Each row gives a box, its caption and the edit for its text; an empty edit means the box has
    // no text.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::newRow("leave") << "CheckBox2"
                           << "When leaving a Channel, Private or DCC Chat"
                           << "Edit7";
    QTest::newRow("version") << "CheckBox4"
                             << "On a VERSION Request"
                             << "Edit11";
    QTest::newRow("time") << "CheckBox5"
                          << "On a TIME request"
                          << "Edit12";
    QTest::newRow("ping") << "CheckBox9"
                          << "On a PING Request"
                          << "Edit15";
    QTest::newRow("invite") << "CheckBox1"
                            << "Auto-Join when you are Invited to a Channel"
                            << "";
    QTest::newRow("private") << "CheckBox11"
                             << "Ignore All Requests for Private Chat"
                             << "";
    QTest::newRow("rprivate") << "CheckBox14"
                              << "Your Sound Requests are Private"
                              << "";
    QTest::newRow("raccept") << "CheckBox15"
                             << "Accept Sound Requests"
                             << "";
}

void TestUiSettingsPages::messageControlsEditTheirFields() {
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    Settings settings;
    ServerList servers;
    ConnectionPage page(settings, servers);
    // Shows the Messages page before the clicks, so its controls are visible.
    page.tabs()->setCurrentWidget(page.messagesPage());
    page.show();
    auto* check = page.findChild<QCheckBox*>(box);
    QVERIFY(check);
    QCOMPARE(check->text(), caption);
    check->click();
    // The box maps to a field, and the click set it.
    QVERIFY(flagOf(settings, box) && *flagOf(settings, box));
    // No other box writes the same field.
    int on = 0;
    // Counts all eight mapped flags after the single click; a total of 1 means no other box shares
    // the field.
    for (const char* other : {"CheckBox1", "CheckBox2", "CheckBox4", "CheckBox5", "CheckBox9",
                              "CheckBox11", "CheckBox14", "CheckBox15"})
        on += *flagOf(settings, QLatin1String(other)) ? 1 : 0;
    QCOMPARE(on, 1);
    // The away and invisible flags stay untouched by these boxes.
    QVERIFY(!settings.messages.invisible && !settings.messages.awayEnabled);
    if (edit.isEmpty()) return;
    auto* line = page.findChild<QLineEdit*>(edit);
    QVERIFY(line);
    // 250 characters are typed and only 200 reach the field, so the edit holds at most 200.
    QTest::keyClicks(line, QString(250, u'x'));
    QCOMPARE(*textOf(settings, edit), QString(200, u'x'));
}

void TestUiSettingsPages::awayAndInvisibleClicksReachTheServer_data() {
    QTest::addColumn<QString>("box");
    // before is the starting state of both away and invisible; status is the expected status line,
    // or empty when it is not checked.
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::newRow("away") << "CheckBox8" << false << "AWAY :out for lunch"
                          << "You are now AWAY";
    QTest::newRow("back") << "CheckBox8" << true << "AWAY"
                          << "You are no longer AWAY";
    QTest::newRow("invisible") << "CheckBox10" << false << "MODE zeph +i"
                               << "";
    QTest::newRow("visible") << "CheckBox10" << true << "MODE zeph -i"
                             << "";
}

void TestUiSettingsPages::awayAndInvisibleClicksReachTheServer() {
    QFETCH(QString, box);
    QFETCH(bool, before);
    QFETCH(QString, line);
    QFETCH(QString, status);
    Pages p;
    // Both flags are set before start(), since the page reads them while it is built.
    p.me.settings.messages.awayEnabled = p.me.settings.messages.invisible = before;
    QVERIFY(p.start());
    // Edit14 holds the away text that goes out with AWAY when away is switched on.
    p.type("Edit14", QStringLiteral("out for lunch"));
    auto* check = p.child<QCheckBox>(qPrintable(box));
    check->click();
    QCOMPARE(p.sent(1), QStringList{line});
    if (!status.isEmpty()) QCOMPARE(p.me.ui.lastStatus(), status);
    // Only the user's click goes out.
    check->setChecked(before);
    QCOMPARE(p.sent(0), QStringList());
}

void TestUiSettingsPages::joinButtonBuildsTheChannel_data() {
    // Channel and key are trimmed and "#" is added when missing; a blank channel sends nothing,
    // even with a key.
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::newRow("hash added") << "chat"
                                << ""
                                << "JOIN #chat";
    QTest::newRow("with key") << " #chat "
                              << " secret "
                              << "JOIN #chat secret";
    QTest::newRow("key, hash added") << "chat"
                                     << "pw"
                                     << "JOIN #chat pw";
    QTest::newRow("no channel") << ""
                                << ""
                                << "";
    // The key alone is no channel to join.
    QTest::newRow("key only") << "  "
                              << "pw"
                              << "";
}

void TestUiSettingsPages::joinButtonBuildsTheChannel() {
    QFETCH(QString, channel);
    QFETCH(QString, key);
    QFETCH(QString, line);
    Pages p;
    QVERIFY(p.start());
    p.showTab(QStringLiteral("Channels"));
    p.type("Edit5", channel);
    p.type("Edit6", key);
    // Return in the channel field joins nothing; only Button5 does.
    QTest::keyClick(p.child<QLineEdit>("Edit5"), Qt::Key_Return);
    QCOMPARE(p.sent(0), QStringList());
    p.child<QPushButton>("Button5")->click();
    // One JOIN line is expected, or none when the row expects no line.
    QCOMPARE(p.sent(line.isEmpty() ? 0 : 1), line.isEmpty() ? QStringList() : QStringList{line});
    // mid(5) drops "JOIN ": "JOIN #chat pw" gives the status "Trying to Join #chat pw.".
    if (!line.isEmpty()) QCOMPARE(p.me.ui.lastStatus(), "Trying to Join " + line.mid(5) + ".");
}

void TestUiSettingsPages::favoritesAddJoinAndRemove() {
    Pages p;
    p.me.settings.favchannels = {QStringLiteral("#zebra")};
    QVERIFY(p.start());
    p.showTab(QStringLiteral("Channels"));
    auto* list = p.child<QListWidget>("favchannels");
    auto* add = p.child<QPushButton>("Button3");
    // The first favorite is current when the tab opens.
    QCOMPARE(list->currentRow(), 0);
    p.type("Edit5", QStringLiteral("  "));
    // A blank channel name adds no favorite.
    add->click();
    QCOMPARE(list->count(), 1);
    p.type("Edit5", QStringLiteral("linux"));
    p.type("Edit6", QStringLiteral("key"));
    // The description is trimmed and joined to the channel with "  -  "; the key is not stored.
    p.type("Edit20", QStringLiteral(" penguins "));
    add->click();
    p.type("Edit5", QStringLiteral("#arch"));
    p.type("Edit20", QString());
    add->click();
    const QStringList stored{"#arch", "#linux  -  penguins", "#zebra"};
    // The list is stored sorted, whatever order the entries were added in.
    QCOMPARE(p.me.settings.favchannels, stored);

    list->clearSelection();
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    // ToolButton9 joins every selected favorite by its channel name alone, without the
    // description.
    p.child<QToolButton>("ToolButton9")->click();
    QCOMPARE(p.sent(2), (QStringList{"JOIN #linux", "JOIN #zebra"}));
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // The click selects the row and the double click joins it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(p.sent(1), QStringList{"JOIN #arch"});

    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    // ToolButton22 removes every selected favorite from the settings.
    p.child<QToolButton>("ToolButton22")->click();
    QCOMPARE(p.me.settings.favchannels, QStringList{"#linux  -  penguins"});
}

void TestUiSettingsPages::saslFieldsEditTheIdentity() {
    Settings settings;
    ServerList servers;
    ConnectionPage page(settings, servers);
    auto* account = page.findChild<QLineEdit*>(QStringLiteral("saslaccounttext"));
    auto* password = page.findChild<QLineEdit*>(QStringLiteral("saslpasswordtext"));
    QVERIFY(account && password);
    // Each keystroke writes straight into settings.user.
    QTest::keyClicks(account, QStringLiteral("acct"));
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    QCOMPARE(settings.user.saslAccount, QStringLiteral("acct"));
    QCOMPARE(settings.user.saslPassword, QStringLiteral("s3cret"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The settings report a secret once a SASL password is set.
    QVERIFY(settings.holdsSecret());
}

void TestUiSettingsPages::inviteAndPrivateChatFields() {
    Pages p;
    QVERIFY(p.start());
    p.showTab(QStringLiteral("Channels"));
    auto* invite = p.child<QPushButton>("Button12");
    p.type("Edit17", QStringLiteral("#den"));
    invite->click();
    // With no nick in Edit16, the invite button sends nothing.
    QCOMPARE(p.sent(0), QStringList());
    p.type("Edit16", QStringLiteral(" bob "));
    QSignalSpy returns(p.child<QLineEdit>("Edit16"), &QLineEdit::returnPressed);
    QTest::keyClick(p.child<QLineEdit>("Edit16"), Qt::Key_Enter);
    // Enter in Edit16 does not come out as returnPressed.
    QCOMPARE(returns.count(), 0);
    invite->click();
    // The nick is trimmed before it goes into the INVITE line.
    QCOMPARE(p.sent(1), QStringList{"INVITE bob #den"});
    QCOMPARE(p.me.ui.lastStatus(), QStringLiteral("Invited bob to #den."));

    p.type("Edit18", QStringLiteral("  "));
    // Button13 opens a private chat with the nick in Edit18; a blank name opens none.
    p.child<QPushButton>("Button13")->click();
    QCOMPARE(p.me.registry.findprivate(QStringLiteral("alice")), nullptr);
    p.type("Edit18", QStringLiteral(" alice "));
    p.child<QPushButton>("Button13")->click();
    QVERIFY(p.me.registry.findprivate(QStringLiteral("alice")));
}

void TestUiSettingsPages::addUserNumbersNewNicks_data() {
    QTest::addColumn<QStringList>("friends");
    // The new nick is numbered one above the highest existing NewNick, regardless of case:
    // {"NewNick1", "NewNick7", "bob"} gives NewNick8.
    QTest::addColumn<QString>("added");
    QTest::newRow("first") << QStringList() << "NewNick1";
    QTest::newRow("after the highest") << QStringList{"NewNick1", "NewNick7", "bob"} << "NewNick8";
    QTest::newRow("case") << QStringList{"newnick3"} << "NewNick4";
}

void TestUiSettingsPages::addUserNumbersNewNicks() {
    QFETCH(QStringList, friends);
    QFETCH(QString, added);
    Pages p;
    QVERIFY(p.start(friends));
    p.showTab(QStringLiteral("Notify List"));
    // ToolButton5 adds the new entry, selects it and gives the view focus.
    p.child<QToolButton>("ToolButton5")->click();
    QVERIFY(p.viewCaptions().contains(added));
    QCOMPARE(p.selectedCaption(), added);
    QVERIFY(p.view()->hasFocus());
    QVERIFY(p.me.settings.notify.notifies.contains(added));
    // Exactly one entry is added to the stored list.
    QCOMPARE(p.me.settings.notify.notifies.size(), friends.size() + 1);
}

void TestUiSettingsPages::editNeedsThePermission() {
    Pages p;
    QVERIFY(p.start({QStringLiteral("alice")}));
    p.showTab(QStringLiteral("Notify List"));
    NotifyListView* view = p.view();
    p.selectFriend(QStringLiteral("alice"));
    const QModelIndex caption = view->currentIndex().siblingAtColumn(0);
    // edit() is called through the base class, so a direct request is tested; without the toolbar
    // button no editor opens.
    static_cast<QAbstractItemView*>(view)->edit(caption);
    QVERIFY(!view->isEditing());
    const QRect rect = view->visualRect(caption);
    // A second click on the selected caption, then a double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(!view->isEditing());

    // ToolButton18 opens the editor on the selected caption.
    p.child<QToolButton>("ToolButton18")->click();
    QVERIFY(view->isEditing());
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("carol"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits through the event loop, so the stored list is polled until the rename
    // arrives.
    QTRY_COMPARE(p.me.settings.notify.notifies, QStringList{"carol"});
    QCOMPARE(p.viewCaptions(), QStringList{"carol"});
    QCOMPARE(p.selectedCaption(), QStringLiteral("carol"));
    // The permission was used up by that edit.
    static_cast<QAbstractItemView*>(view)->edit(view->currentIndex().siblingAtColumn(0));
    QVERIFY(!view->isEditing());
}

void TestUiSettingsPages::editOutcomes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("warned");
    QTest::newRow("renamed") << "carol" << QStringList{"bob", "carol"} << false;
    QTest::newRow("trimmed") << "  dave  " << QStringList{"bob", "dave"} << false;
    QTest::newRow("duplicate") << "BOB" << QStringList{"alice", "bob"} << false;
    QTest::newRow("blank inside") << "ca rol" << QStringList{"alice", "bob"} << true;
    QTest::newRow("at sign") << "c@rol" << QStringList{"alice", "bob"} << true;
    QTest::newRow("empty") << "   " << QStringList{"alice", "bob"} << false;
}

void TestUiSettingsPages::editOutcomes() {
    QFETCH(QString, typed);
    QFETCH(QStringList, captions);
    QFETCH(bool, warned);
    Pages p;
    // The view shows the friends sorted, alice before bob.
    QVERIFY(p.start({QStringLiteral("bob"), QStringLiteral("alice")}));
    p.showTab(QStringLiteral("Notify List"));
    p.selectFriend(QStringLiteral("alice"));
    p.child<QToolButton>("ToolButton18")->click();
    auto* editor = p.view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor's text is set in one go, so the text is exactly the row's value.
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits from the event loop; the view shows the text until the page decides.
    QTRY_VERIFY(!p.view()->isEditing());
    QTRY_COMPARE(p.viewCaptions(), captions);
    // The connection's notify list holds the same captions as the view.
    QCOMPARE(p.me.connection->notifyList().captions(), captions);
    // Only nicks with forbidden characters give a warning; a duplicate, rejected regardless of
    // case, or a blank name is dropped without one.
    QCOMPARE(p.me.ui.messages.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(p.me.ui.messages.first().kind, MessageKind::Warning);
        QCOMPARE(p.me.ui.messages.first().text,
                 QStringLiteral("Cannot use the following characters in a Nickname: \r\n"
                                ":;'\" ,.<>~!@#$%&*()+"));
    }
    // The selection follows an accepted new caption; otherwise alice stays selected.
    QCOMPARE(p.selectedCaption(),
             captions.contains(typed.trimmed()) ? typed.trimmed() : QStringLiteral("alice"));
}

void TestUiSettingsPages::deleteSelectsTheLastEntry() {
    Pages p;
    QVERIFY(p.start({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    p.showTab(QStringLiteral("Notify List"));
    auto* remove = p.child<QToolButton>("ToolButton19");
    p.selectFriend(QStringLiteral("b"));
    remove->click();
    QCOMPARE(p.viewCaptions(), (QStringList{"a", "c"}));
    // After deleting b, the selection moves to the last entry, c.
    QCOMPARE(p.selectedCaption(), QStringLiteral("c"));
    QCOMPARE(p.me.settings.notify.notifies, (QStringList{"a", "c"}));
    remove->click();
    // Two more deletes empty the list; with nothing left, only the add button stays enabled.
    remove->click();
    QCOMPARE(p.viewCaptions(), QStringList());
    QCOMPARE(p.me.settings.notify.notifies, QStringList());
    QCOMPARE(p.enabledButtons(), QStringList{"ToolButton5"});
}

void TestUiSettingsPages::columnSwitchesHideColumns() {
    Pages p;
    // Each character switches one column; here character 0 is off, so the address column starts
    // hidden.
    p.me.settings.notify.notifylimit = QStringLiteral("01111111");
    QVERIFY(p.start({QStringLiteral("alice")}));
    p.showTab(QStringLiteral("Notify List"));
    NotifyListView* view = p.view();
    // The order of the view's columns, Nick at 0 up to Channels at 8.
    enum { Nick, Name, Address, Server, Idle, Ping, Time, Version, Channels };
    QVERIFY(!p.child<QToolButton>("addressbutton")->isChecked());
    QCOMPARE(view->columnWidth(Address), 0);
    p.child<QToolButton>("namebutton")->click();
    p.child<QToolButton>("pingbutton")->click();
    // The name and ping buttons clear characters 3 and 4: "01111111" becomes "01100111".
    QCOMPARE(p.me.settings.notify.notifylimit, QStringLiteral("01100111"));
    QVERIFY(!p.me.connection->notifyList().columnShown(NotifyEntry::Name));
    QVERIFY(!p.me.connection->notifyList().columnShown(NotifyEntry::Ping));
    QVERIFY(p.me.connection->notifyList().columnShown(NotifyEntry::Idle));
    for (int column : {Name, Ping, Address})
        QCOMPARE(view->columnWidth(column), 0);
    // Shown columns are at least their minimum width plus the padding; hidden columns have width
    // 0.
    for (int column : {Nick, Server, Idle, Time, Version, Channels})
        QVERIFY2(view->columnWidth(column) >=
                     NotifyPage::MinimumWidths[std::size_t(column)] + NotifyPage::WidthPadding,
                 qPrintable(view->headerItem()->text(column)));
    p.child<QToolButton>("addressbutton")->click();
    // The address button sets character 0 again and gives the column its width back.
    QCOMPARE(p.me.settings.notify.notifylimit, QStringLiteral("11100111"));
    QCOMPARE(view->columnWidth(Address), 35 + 15);
}

void TestUiSettingsPages::captionColumnFitsTheWidestCaption() {
    const QString longNick = QStringLiteral("AnUnusuallyLongNicknameForAFriend");
    Pages p;
    QVERIFY(p.start({QStringLiteral("al"), longNick}));
    p.showTab(QStringLiteral("Notify List"));
    const QFontMetrics metrics(p.view()->font());
    // The caption column is wide enough for the longest nick plus 15 pixels.
    QVERIFY(p.view()->columnWidth(0) >= metrics.horizontalAdvance(longNick) + 15);
    // Channels: the detail that arrives later widens its column.
    p.me.connection->notifyList().radarAnswer(
        QStringLiteral("whois"), longNick,
        {QString(), QString(), QString(), QString(), QStringLiteral("#one #two #three #four")});
    emit p.me.connection->notifyChanged();
    QVERIFY(p.view()->columnWidth(8) >=
            metrics.horizontalAdvance(QStringLiteral("#one #two #three #four")) + 15);
}

void TestUiSettingsPages::buttonsFollowTheMark() {
    Pages p;
    QVERIFY(p.start({QStringLiteral("alice"), QStringLiteral("bob")}));
    p.showTab(QStringLiteral("Notify List"));
    p.view()->clearSelection();
    // With nothing selected, only the add button is enabled.
    QCOMPARE(p.enabledButtons(), QStringList{"ToolButton5"});
    // The 303 reply to ISON lists alice as online.
    p.server.sendLine(QStringLiteral(":irc.scripted.test 303 zeph :alice"));
    QTRY_COMPARE(p.me.ui.lastStatus(), QStringLiteral("alice is on IRC."));
    const QStringList all{"ToolButton5",  "ToolButton18", "ToolButton19",
                          "ToolButton23", "ToolButton24", "ToolButton26"};
    p.selectFriend(QStringLiteral("alice"));
    QCOMPARE(p.enabledButtons(), all);
    p.selectFriend(QStringLiteral("bob"));
    // For a friend not known to be online, only the first three buttons are enabled.
    QCOMPARE(p.enabledButtons(), all.mid(0, 3));
    // An answer that arrives while the friend is selected updates the buttons.
    p.server.sendLine(QStringLiteral(":irc.scripted.test 303 zeph :bob"));
    QTRY_COMPARE(p.enabledButtons(), all);
    p.server.clearReceived();
    p.child<QToolButton>("ToolButton23")->click();
    // ToolButton23 sends a WHOIS for the selected friend.
    QVERIFY(!p.server.waitForLine(QStringLiteral("WHOIS bob")).isEmpty());
    p.child<QToolButton>("ToolButton26")->click();
    // ToolButton26 opens a private chat with the selected friend.
    QVERIFY(p.me.registry.findprivate(QStringLiteral("bob")));
    // Drains the WHOIS and any other lines, so the DCC step below starts with an empty queue.
    QVERIFY(!p.sent(-1).contains(QStringLiteral("(marker never arrived)")));
    // The DCC button hands the selected friend to DCC, which makes the offer.
    OfferedChats dcc;
    // From here the page's DCC button reports to this recorder.
    p.page->notifyPage()->attachDcc(&dcc);
    p.child<QToolButton>("ToolButton24")->click();
    QCOMPARE(dcc.nicks, QStringList{QStringLiteral("bob")});
    // The offer goes to the DCC object; nothing is sent to the server.
    QCOMPARE(p.sent(0), QStringList());
    QCOMPARE(p.enabledButtons(), all);
}

void TestUiSettingsPages::addUserStopsAtTheLimit() {
    QStringList friends;
    // One short of the limit, so a single add reaches it.
    for (int i = 0; i < NotifyList::MaxEntries - 1; ++i)
        friends << QStringLiteral("friend%1").arg(i);
    Pages p;
    QVERIFY(p.start(friends));
    p.showTab(QStringLiteral("Notify List"));
    auto* add = p.child<QToolButton>("ToolButton5");
    add->click();
    QCOMPARE(p.viewCaptions().size(), NotifyList::MaxEntries);
    // At the limit the add button is disabled, and clearing the selection keeps it disabled.
    QVERIFY(!add->isEnabled());
    p.view()->clearSelection();
    QVERIFY(!add->isEnabled());
    // click() on a disabled button does nothing, so the count stays at the limit.
    add->click();
    QCOMPARE(p.viewCaptions().size(), NotifyList::MaxEntries);
}

void TestUiSettingsPages::aliasMemoRoundTrip() {
    Settings settings;
    settings.aliases = {QStringLiteral("/hi /msg $1 hi  /me waves")};
    ServerList servers;
    ConnectionPage page(settings, servers);
    page.show();
    auto* memo = page.findChild<QPlainTextEdit*>(QStringLiteral("aliaslist"));
    QVERIFY(memo);
    // The memo shows each alias on its own line.
    QCOMPARE(memo->toPlainText(), QStringLiteral("/hi /msg $1 hi  /me waves"));
    page.tabs()->setCurrentWidget(page.aliasPage());
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("/bye /leave"));
    // Two Returns leave an empty middle line, stored as an empty entry.
    QCOMPARE(settings.aliases, (QStringList{"/hi /msg $1 hi  /me waves", "", "/bye /leave"}));
    // A definition typed in a chat while the memo is out of sight.
    page.tabs()->setCurrentIndex(0);
    // The model changes while another tab is current; the memo shows the change when its tab comes
    // back.
    settings.aliases << QStringLiteral("/greet /msg $1 Hello");
    page.tabs()->setCurrentWidget(page.aliasPage());
    QCOMPARE(memo->toPlainText().split(u'\n'), settings.aliases);
    memo->clear();
    // Clearing the memo empties the stored list.
    QCOMPARE(settings.aliases, QStringList());
}

void TestUiSettingsPages::deletingANicknameEntry() {
    Pages p;
    QVERIFY(p.start());
    p.me.settings.user.nicks = {QStringLiteral("alt"), Me, QStringLiteral("zz")};
    // The page is told to reread the nick list after the settings change.
    p.page->refreshNicknames();
    auto* list = p.child<QListWidget>("mynicklistbox");
    const auto entries = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    // Lines go out in order: whatever a deletion sent comes before this one.
    const auto sentBeforeMarker = [&p] {
        // Clicking CheckBox10 sends a MODE line; each call toggles invisible, which these checks
        // ignore.
        p.child<QCheckBox>("CheckBox10")->click();
        const QString marker = p.server.waitForLine(QStringLiteral("MODE "));
        QStringList lines = p.server.receivedLines();
        p.server.clearReceived();
        // A missing MODE line gives "no marker", so the caller's comparison fails.
        return marker.isEmpty() ? QStringList{"no marker"} : lines.mid(0, lines.indexOf(marker));
    };

    // Another entry than the nickname in use: the nickname stays.
    list->setCurrentRow(0);
    list->setFocus();
    // Delete on the focused list removes the current entry.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(entries(), (QStringList{Me, "zz"}));
    QCOMPARE(p.me.settings.user.nicks, entries());
    QCOMPARE(sentBeforeMarker(), QStringList());
    // Deleting an entry that is not in use sends nothing and keeps the nick.
    QCOMPARE(p.me.connection->defaultNick(), Me);

    // The nickname in use: on to the entry that takes its place.
    list->setCurrentRow(0);
    // Deleting the nick in use sends NICK for the entry that takes its place and sets a status
    // line.
    p.child<QToolButton>("deletenickbutton")->click();
    QCOMPARE(entries(), QStringList{"zz"});
    QCOMPARE(list->currentItem()->text(), QStringLiteral("zz"));
    QCOMPARE(sentBeforeMarker(), QStringList{"NICK zz"});
    QCOMPARE(p.me.ui.statuses.mid(p.me.ui.statuses.size() - 1),
             QStringList{"Trying to your change Nickname to zz."});
    // The nick changes only when the server confirms it.
    p.server.sendLine(QStringLiteral(":zeph!u@h NICK :zz"));
    QTRY_COMPARE(p.me.connection->defaultNick(), QStringLiteral("zz"));

    // The last entry, in use: nothing is left to change to.
    list->setCurrentRow(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(entries(), QStringList());
    QCOMPARE(sentBeforeMarker(), QStringList());
    // With no entry left, nothing is sent and the nick in use stays.
    QCOMPARE(p.me.connection->defaultNick(), QStringLiteral("zz"));
    QTest::keyClick(list, Qt::Key_Delete); // nothing selected, nothing to delete

    // Disconnected, the nickname to use changes at once.
    p.me.connection->connectbuttondisconnectClick();
    p.me.settings.user.nicks = {QStringLiteral("aa"), QStringLiteral("zz")};
    p.page->refreshNicknames();
    list->setCurrentRow(1);
    p.child<QToolButton>("deletenickbutton")->click();
    QCOMPARE(p.me.connection->defaultNick(), QStringLiteral("aa"));
    QCOMPARE(p.me.ui.nicknamePanel, QStringLiteral("Your Nickname is: aa"));
}

void TestUiSettingsPages::screenshotsOfEveryTab() {
    Pages p;
    // Favorites and aliases give the Channels and Aliases tabs content to draw.
    p.me.settings.favchannels = {QStringLiteral("#linux  -  penguins"), QStringLiteral("#zeph")};
    p.me.settings.aliases = {QStringLiteral("/hi /msg $1 hi  /me waves"),
                             QStringLiteral("iiiiiiii"), QStringLiteral("MMMMMMMM")};
    QVERIFY(p.start({QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("NewNick1")}));
    p.server.sendLine(QStringLiteral(":irc.scripted.test 303 zeph :alice"));
    QTRY_COMPARE(p.me.ui.lastStatus(), QStringLiteral("alice is on IRC."));
    p.me.connection->notifyList().radarAnswer(
        QStringLiteral("whois"), QStringLiteral("alice"),
        {QStringLiteral("Alice Liddell"), QStringLiteral("alice@wonder.example"),
         QStringLiteral("irc.scripted.test"), QStringLiteral("12"), QStringLiteral("#tea")});
    // Fills alice's row with details before the Notify List tab is drawn.
    emit p.me.connection->notifyChanged();
    p.selectFriend(QStringLiteral("alice"));
    QTabWidget* tabs = p.page->tabs();
    QList<QImage> pages;
    bool memoSeen = false;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Processing events lets the newly current tab lay out and paint before the grab.
        QCoreApplication::processEvents();
        const QImage shot = p.page->grab().toImage();
        // Each tab draws its own page: not a flat colour, and unlike the others.
        QWidget* current = tabs->currentWidget();
        // Crops the grab to the current tab's own widget, so the shared tab bar does not make
        // pages look alike.
        const QImage drawn = shot.copy(QRect(current->mapTo(p.page.get(), QPoint()), current->size()));
        // More than 4 colours means the page is not a flat fill.
        QVERIFY2(colourCount(drawn) > 4, qPrintable(tabs->tabText(i)));
        for (const QImage& other : std::as_const(pages))
            QVERIFY2(drawn != other, qPrintable(tabs->tabText(i)));
        pages << drawn;
        // Real glyphs: with no usable font every letter is the same box.
        if (auto* memo = current->findChild<QPlainTextEdit*>(QStringLiteral("aliaslist"))) {
            memoSeen = true;
            const int narrow = inkOfMemoLine(shot, *p.page, *memo, 1);
            const int wide = inkOfMemoLine(shot, *p.page, *memo, 2);
            // With real glyphs, the line of M letters has more than twice the ink of the line of i
            // letters; identical boxes would give equal counts.
            QVERIFY2(narrow > 0 && wide > 2 * narrow, qPrintable(QStringLiteral("%1 %2").arg(narrow).arg(wide)));
        }
        // Each tab is saved as settings-<index>.png.
        keepScreenshot(shot, QStringLiteral("settings-%1.png").arg(i));
    }
    // One tab must hold the alias memo, so the glyph check ran.
    QVERIFY(memoSeen);
}

QTEST_MAIN(TestUiSettingsPages)
#include "tst_ui_settingspages.moc"
