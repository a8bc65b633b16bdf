// The channel list page under the offscreen platform, driven as a user would.
#include "chanlist/channellist.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/chanlisthost.h"
#include "ui/chanlist/channellistpage.h"
#include "ui/mainwindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace zephlin;

namespace {
// Warns with the name when the control is missing, so the log names it before a test uses the null
// result.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) qWarning("no control named %s", name);
    return found;
}

// Member order matters: host comes before list, which is built on it, and list comes before page,
// which attaches to it. The page is shown at a fixed size so rows have on-screen rectangles for
// mouse clicks.
struct Page {
    RecordingListHost host;
    ChannelList list{host};
    ChannelListPage page;
    Page() {
        page.attach(&list);
        page.resize(900, 500);
        page.show();
    }
    QToolButton* button(const char* name) { return child<QToolButton>(&page, name); }
    QTreeView* view() { return child<QTreeView>(&page, "channellist"); }
    void feed(const QStringList& entries) {
        // Runs one whole listing: start, each raw "#name users :topic" entry, then end.
        list.startChannelList();
        for (const QString& entry : entries)
            list.addChannelEntry(entry);
        list.endChannelList();
    }
    void selectRow(int row) {
        QTreeView* v = view();
        // Scrolls first so the row has a visible rectangle, then clicks its centre in the viewport
        // as a user would.
        v->scrollTo(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(row, 0)).center());
    }
};
} // namespace

class TestUiChannelList : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNamesAndTexts_data();
    void controlsCarryTheirNamesAndTexts();
    void buttonsFollowConnectionAndFetch();
    void rowsJoinAndFavorites();
    void filterControlsReachTheList();
    void refilterButtonShowsAnotherSubset();
    void shortListShowsNamesOnly();
    void mainWindowEnablesTheToolBar();
};

void TestUiChannelList::controlsCarryTheirNamesAndTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("get") << "ToolButton8"
                         << "Get Channel List";
    QTest::newRow("short") << "ToolButton20"
                           << "Short List";
    QTest::newRow("favourite") << "ToolButton12"
                               << "Add Selected Channel to Favorite Channels List";
    QTest::newRow("re-filter") << "ToolButton10"
                               << "Re-Filter Channel List";
    QTest::newRow("adult") << "smutcheck"
                           << "Remove Adult Themes";
    QTest::newRow("join") << "ToolButton21"
                          << "Join Selected Channel";
    QTest::newRow("special") << "ToolButton41"
                             << "Use Special Channel List Processing";
}

void TestUiChannelList::controlsCarryTheirNamesAndTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Each data row builds its own page, and the fixed checks below repeat for every row.
    Page p;
    QToolButton* button = p.button(qPrintable(name));
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QCOMPARE(child<QCheckBox>(&p.page, "CheckBox7")->text(), "Keyword");
    QCOMPARE(child<QSpinBox>(&p.page, "SpinEdit1")->value(), 1);
    // The minimum user box starts at 1 and allows up to 5000; the maximum box starts at 500.
    QCOMPARE(child<QSpinBox>(&p.page, "SpinEdit1")->maximum(), 5000);
    QCOMPARE(child<QSpinBox>(&p.page, "SpinEdit3")->value(), 500);
    QVERIFY(child<QLineEdit>(&p.page, "Edit1"));
    QVERIFY(child<QProgressBar>(&p.page, "channelguage"));
    QCOMPARE(p.view()->model()->headerData(2, Qt::Horizontal).toString(), "Topic");
}

void TestUiChannelList::buttonsFollowConnectionAndFetch() {
    Page p;
    auto* toolbar = child<QToolBar>(&p.page, "chtoolbar");
    QVERIFY(!toolbar->isEnabled());
    p.page.setConnected(true);
    QVERIFY(toolbar->isEnabled());
    QVERIFY(p.button("ToolButton8")->isEnabled());
    QVERIFY(p.button("smutcheck")->isEnabled());
    // Re-filter stays disabled while no list has been fetched.
    QVERIFY(!p.button("ToolButton10")->isEnabled());
    QTest::mouseClick(p.button("ToolButton8"), Qt::LeftButton);
    QCOMPARE(p.host.sent, QStringList{"LIST"});
    // Sending LIST disables the fetch button until the listing ends.
    QVERIFY(!p.button("ToolButton8")->isEnabled());
    p.list.setExpectedChannelCount(10);
    p.list.startChannelList();
    // The view is disabled while entries arrive.
    QVERIFY(!p.view()->isEnabled());
    p.list.addChannelEntry(QStringLiteral("#a 5 :x"));
    p.list.addChannelEntry(QStringLiteral("#b 6 :y"));
    // With 10 channels expected, two entries move the gauge to 2.
    QTRY_COMPARE(child<QProgressBar>(&p.page, "channelguage")->value(), 2);
    p.list.endChannelList();
    // Ending the list fills the gauge to the expected 10 even though only two entries came.
    QCOMPARE(child<QProgressBar>(&p.page, "channelguage")->value(), 10);
    QVERIFY(p.view()->isEnabled());
    // Once the list has ended, every button is enabled, re-filter included.
    for (const char* name : {"ToolButton8", "ToolButton10", "ToolButton12", "ToolButton20",
                             "ToolButton21", "smutcheck"})
        QVERIFY2(p.button(name)->isEnabled(), name);
    p.page.setConnected(false);
    QVERIFY(!toolbar->isEnabled());
}

void TestUiChannelList::rowsJoinAndFavorites() {
    Page p;
    p.page.setConnected(true);
    p.feed({"#zeph 5 :a", "#Alpha 9 :b", "#mid 7 :c"});
    // The rows are shown sorted: #Alpha, #mid, #zeph, so row 1 is #mid and row 0 is #Alpha.
    QCOMPARE(p.view()->model()->rowCount(), 3);
    p.selectRow(1);
    QTest::mouseClick(p.button("ToolButton21"), Qt::LeftButton);
    QTest::mouseClick(p.button("ToolButton12"), Qt::LeftButton);
    // Join and add-to-favorites both act on the selected #mid.
    QCOMPARE(p.host.sent, QStringList{"JOIN #mid"});
    QCOMPARE(p.host.favorites, QStringList{"#mid"});
    QTreeView* v = p.view();
    const QPoint first = v->visualRect(v->model()->index(0, 0)).center();
    // A double click arrives after the first click of the pair.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(p.host.sent.last(), "JOIN #Alpha");
}

void TestUiChannelList::filterControlsReachTheList() {
    Page p;
    p.page.setConnected(true);
    child<QCheckBox>(&p.page, "CheckBox7")->setChecked(true);
    // The surrounding spaces are trimmed, so "  Linux " reaches the filter as "Linux".
    child<QLineEdit>(&p.page, "Edit1")->setText(QStringLiteral("  Linux "));
    child<QSpinBox>(&p.page, "SpinEdit1")->setValue(5);
    child<QSpinBox>(&p.page, "SpinEdit3")->setValue(300);
    QTest::mouseClick(p.button("smutcheck"), Qt::LeftButton);
    const ChannelFilter& filter = p.list.filter();
    QVERIFY(filter.useKeyword);
    QCOMPARE(filter.keyword, "Linux");
    QCOMPARE(filter.minUsers, 5);
    QCOMPARE(filter.maxUsers, 300);
    QVERIFY(filter.removeAdult);
    QTest::mouseClick(p.button("ToolButton41"), Qt::LeftButton);
    QTest::mouseClick(p.button("ToolButton8"), Qt::LeftButton);
    // With special processing on, the request carries the user bounds: a minimum of 5 and a
    // maximum of 300 give "LIST >5,<300".
    QCOMPARE(p.host.sent, QStringList{"LIST >5,<300"});
}

void TestUiChannelList::refilterButtonShowsAnotherSubset() {
    Page p;
    p.page.setConnected(true);
    p.feed({"#a 2 :x", "#b 20 :x", "#c 200 :x"});
    QCOMPARE(p.view()->model()->rowCount(), 3);
    child<QSpinBox>(&p.page, "SpinEdit1")->setValue(10);
    // A minimum of 10 users keeps #b and #c out of 2, 20 and 200.
    QTest::mouseClick(p.button("ToolButton10"), Qt::LeftButton);
    // Waits until the button is enabled again, which marks the end of the re-filter.
    QTRY_VERIFY(p.button("ToolButton10")->isEnabled());
    QCOMPARE(p.view()->model()->rowCount(), 2);
    QCOMPARE(p.view()->model()->index(0, 0).data().toString(), "#b");
    // Re-filtering works on the list already held, so nothing goes to the server.
    QCOMPARE(p.host.sent, QStringList{});
}

void TestUiChannelList::shortListShowsNamesOnly() {
    Page p;
    p.page.setConnected(true);
    p.feed({"#a 2 :x"});
    QTreeView* v = p.view();
    QVERIFY(!v->isColumnHidden(2));
    // Short list keeps only the name column and hides the header; a second press brings the other
    // columns and the header back.
    QTest::mouseClick(p.button("ToolButton20"), Qt::LeftButton);
    QVERIFY(p.list.shortList());
    QVERIFY(!v->isColumnHidden(0));
    QVERIFY(v->isColumnHidden(1));
    QVERIFY(v->isColumnHidden(2));
    QVERIFY(v->header()->isHidden());
    QTest::mouseClick(p.button("ToolButton20"), Qt::LeftButton);
    QVERIFY(!v->isColumnHidden(1));
    QVERIFY(!v->isColumnHidden(2));
    QVERIFY(!v->header()->isHidden());
}

void TestUiChannelList::mainWindowEnablesTheToolBar() {
    Settings settings;
    ServerList servers;
    // The main window builds its own channel list page, found below by object name.
    MainWindow window(settings, servers);
    RecordingListHost host;
    ChannelList list(host);
    window.attachChannelList(&list);
    auto* page = child<ChannelListPage>(&window, "channelpanel");
    QVERIFY(page);
    auto* toolbar = child<QToolBar>(page, "chtoolbar");
    QVERIFY(!toolbar->isEnabled());
    // Enabling through the main window switches both the page's toolbar and the list itself.
    window.setChannelListEnabled(true);
    QVERIFY(toolbar->isEnabled());
    QVERIFY(list.getEnabled());
    window.setChannelListEnabled(false);
    QVERIFY(!toolbar->isEnabled());
    QVERIFY(!list.getEnabled());
}

QTEST_MAIN(TestUiChannelList)
#include "tst_ui_chanlist.moc"
