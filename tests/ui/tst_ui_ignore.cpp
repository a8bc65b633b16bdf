// The Ignore settings tab under the offscreen platform: what its view shows
// and what its controls change in the ignore list.
#include "protection/ignorelist.h"
#include "protection/protectionhost.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "ui/connectionpage.h"
#include "ui/ignorepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace zephlin;

namespace {
// RecordingHost keeps every status text and every chat event, the event joined with its arguments
// by single spaces, so tests can compare the last entry with an exact string such as "User
// UnIgnored amy a@h"; nick queries always answer "me".
struct RecordingHost : ProtectionHost {
    QStringList statuses;
    QStringList events;
    void setStatus(const QString& text) override { statuses << text; }
    void fireChatEvent(const QString& event, const QStringList& args) override {
        events << (QStringList{event} + args).join(u' ');
    }
    QString defaultNick() const override { return QStringLiteral("me"); }
    QStringList nicknames() const override { return {QStringLiteral("me")}; }
    void changeNickname(const QString&) override {}
};

// The settings page with its Ignore tab attached to a list.
struct IgnoreTab {
    // Members are built in declaration order, so settings and servers exist before page uses them,
    // host exists before list, and ignore is read from page only after page is built.
    Settings settings;
    ServerList servers;
    ConnectionPage page{settings, servers};
    RecordingHost host;
    IgnoreList list{host};
    IgnorePage* ignore = page.ignorePage();

    // Passing false leaves the tab detached, so a test can check the disabled state or preset the
    // list's settings before attaching.
    explicit IgnoreTab(bool attach = true) {
        if (attach) ignore->attach(&list);
    }
    template <typename T> T* control(const char* name) {
        return ignore->findChild<T*>(QLatin1String(name));
    }
    // Each top-level row becomes "name|address|time left" from columns 0 to 2, in view order.
    QStringList shown() {
        QStringList rows;
        QTreeWidget* view = ignore->ignorelistview();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = view->topLevelItem(i);
            rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        }
        return rows;
    }
};
} // namespace

class TestUiIgnore : public QObject {
    Q_OBJECT
private slots:
    void ignoreIsATabOfTheSettings();
    void viewFollowsTheList();
    void deleteButtons();
    void defaultTimeChoice_data();
    void defaultTimeChoice();
    void floodControlsEditTheList();
    void controlsShowStoredSettings();
};

void TestUiIgnore::ignoreIsATabOfTheSettings() {
    IgnoreTab t(false);
    QTabWidget* tabs = t.page.tabs();
    const int at = tabs->indexOf(t.ignore);
    // A positive index means Ignore is present but is not the first tab.
    QVERIFY(at > 0);
    QCOMPARE(tabs->tabText(at), QStringLiteral("Ignore"));
    QCOMPARE(t.ignore->ignorelistview()->headerItem()->text(2), QStringLiteral("Time Left"));
    // Nothing to edit before a list is attached.
    QVERIFY(!t.ignore->isEnabled());
    t.ignore->attach(&t.list);
    QVERIFY(t.ignore->isEnabled());
}

// Both delete buttons stay disabled while the list is empty and enable once rows exist; each
// ignoretimerTimer call counts one minute down, so amy goes from 2 minutes to 1 and is then
// dropped, while the permanent entry is untouched.
void TestUiIgnore::viewFollowsTheList() {
    IgnoreTab t;
    QVERIFY(!t.control<QPushButton>("Button10")->isEnabled());
    QVERIFY(!t.control<QPushButton>("Button4")->isEnabled());
    t.list.addIgnore("bob", "b@h", 0);
    t.list.addIgnore("amy", "a@h", 2);
    QCOMPARE(t.shown(), (QStringList{"bob|b@h|Permanent", "amy|a@h|2 minutes"}));
    QCOMPARE(t.ignore->ignorelistview()->currentItem()->text(0), QStringLiteral("bob"));
    QVERIFY(t.control<QPushButton>("Button10")->isEnabled());
    QVERIFY(t.control<QPushButton>("Button4")->isEnabled());
    t.list.ignoretimerTimer();
    QCOMPARE(t.shown(), (QStringList{"bob|b@h|Permanent", "amy|a@h|1 minute"}));
    t.list.ignoretimerTimer();
    QCOMPARE(t.shown(), QStringList{"bob|b@h|Permanent"});
}

// The middle row is removed alone with a status and an event, and the current row moves to bob.
void TestUiIgnore::deleteButtons() {
    IgnoreTab t;
    t.list.addIgnore("bob", "b@h", 0);
    t.list.addIgnore("amy", "a@h", 5);
    t.list.addIgnore("zed", "z@h", 5);
    QTreeWidget* view = t.ignore->ignorelistview();
    view->setCurrentItem(view->topLevelItem(1));
    QTest::mouseClick(t.control<QPushButton>("Button10"), Qt::LeftButton);
    QCOMPARE(t.shown(), (QStringList{"bob|b@h|Permanent", "zed|z@h|5 minutes"}));
    QCOMPARE(t.host.statuses.last(), QStringLiteral("amy is now off the Ignore List"));
    QCOMPARE(t.host.events.last(), QStringLiteral("User UnIgnored amy a@h"));
    QCOMPARE(view->currentItem()->text(0), QStringLiteral("bob"));
    // The event count is saved so the clear-all click can be shown to fire no further events,
    // unlike the single delete.
    const int events = int(t.host.events.size());
    QTest::mouseClick(t.control<QPushButton>("Button4"), Qt::LeftButton);
    QVERIFY(t.list.entries().empty());
    QCOMPARE(view->topLevelItemCount(), 0);
    QCOMPARE(t.host.events.size(), events);
    QVERIFY(!t.control<QPushButton>("Button10")->isEnabled());
    QVERIFY(!t.control<QPushButton>("Button4")->isEnabled());
    // Clearing everything also stops the countdown timer and disables both buttons again.
    QVERIFY(!t.list.ignoretimer().isActive());
}

// Each row pairs a combo index with its text and with the time the view then shows: index 0 is "1
// minute", 4 is "20 minutes", 7 is "Permanent".
void TestUiIgnore::defaultTimeChoice_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("timeLeft");
    QTest::newRow("first") << 0 << "1 minute";
    QTest::newRow("20 minutes") << 4 << "20 minutes";
    QTest::newRow("last") << 7 << "Permanent";
}

void TestUiIgnore::defaultTimeChoice() {
    QFETCH(int, choice);
    QFETCH(QString, timeLeft);
    IgnoreTab t;
    auto* box = t.control<QComboBox>("ComboBox1");
    // Eight choices, with "10 minutes" selected before any change.
    QCOMPARE(box->count(), 8);
    QCOMPARE(box->currentText(), QStringLiteral("10 minutes"));
    box->setCurrentIndex(choice);
    QCOMPARE(box->currentText(), timeLeft);
    // UseDefaultIgnoreTime makes the list use whatever the combo box currently selects.
    t.list.addIgnore("bob", "b@h", UseDefaultIgnoreTime);
    QCOMPARE(t.shown(), QStringList{"bob|b@h|" + timeLeft});
}

// Flood protection starts off; one click turns it on in the list, and the spin box, limited to 1
// through 100, writes floodlines directly.
void TestUiIgnore::floodControlsEditTheList() {
    IgnoreTab t;
    auto* flood = t.control<QCheckBox>("CheckBox3");
    QVERIFY(flood->text().startsWith("Enable Flood Protection."));
    QVERIFY(!t.list.floodProtectionOn());
    QTest::mouseClick(flood, Qt::LeftButton);
    QVERIFY(t.list.floodProtectionOn());
    auto* lines = t.control<QSpinBox>("SpinEdit2");
    QCOMPARE(lines->minimum(), 1);
    QCOMPARE(lines->maximum(), 100);
    lines->setValue(2);
    QCOMPARE(t.list.settings().floodlines, 2);
    // Three lines from one address now trip it.
    QVERIFY(!t.list.checkFlood("#c", "bob", "b@h"));
    QVERIFY(!t.list.checkFlood("#c", "bob", "b@h"));
    QVERIFY(t.list.checkFlood("#c", "bob", "b@h"));
    // The tripped sender is ignored for the default time, which is still the 10 minutes
    // preselected in the combo box.
    QCOMPARE(t.shown(), QStringList{"bob|b@h|10 minutes"});
}

void TestUiIgnore::controlsShowStoredSettings() {
    IgnoreTab t(false);
    // The three values land in ignoretime, the flood switch and floodlines, as the checks below
    // confirm.
    t.list.settings() = {5, true, 42};
    t.ignore->attach(&t.list);
    QCOMPARE(t.control<QComboBox>("ComboBox1")->currentIndex(), 5);
    QVERIFY(t.control<QCheckBox>("CheckBox3")->isChecked());
    QCOMPARE(t.control<QSpinBox>("SpinEdit2")->value(), 42);
    // Showing them changed nothing.
    QCOMPARE(t.list.settings().ignoretime, 5);
    QCOMPARE(t.list.settings().floodlines, 42);
}

// QTEST_MAIN runs every private slot in turn, calling defaultTimeChoice once per row of its _data
// table.
QTEST_MAIN(TestUiIgnore)
#include "tst_ui_ignore.moc"
