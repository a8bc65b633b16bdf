// Chat pages in the main window under the offscreen platform: the picker,
// tiling, the entry line and the user list, driven as a user would.
#include "chats/chatregistry.h"
#include "chattext/palette.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"
#include "ui/chats/chatpage.h"
#include "ui/chats/chatpanels.h"
#include "ui/chats/tnicklistbox.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/chats/ttextentry.h"
#include "ui/chattext/tchattext.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include "support/paintcounter.h"

#include <QTest>
#include <QToolButton>

using namespace zephlin;

// Drives a shown main window with the shipped themes, three channels and a private chat with bob,
// through mouse and key events. Window builds everything in its constructor: themes are installed
// into a temporary folder, TypedLines records lines handed on from the entry and cancel requests,
// and the left list records channels asked to leave. Helpers find picker rows and pages, count
// dark or changed pixels in grabbed pictures, and keep screenshots. The tests cover the picker,
// tiling, the entry line and its history and completion, the user list, the topic bar, paint
// costs, clearing, the scrollback limit, an emptied window, and themes per chat.
class TestUiChats : public QObject {
    Q_OBJECT
private slots:
    void threeChatsTiledThroughThePicker();
    void unreadRowsAreBold();
    void entryHandsOnAndRecalls();
    void entryTakesAnyPaste();
    void tabCompletesNicknames_data();
    void tabCompletesNicknames();
    void keysMoveBetweenChats();
    void nicklistSelection();
    void ctrlClickLeaves();
    void topicBarShowsPlainTopic();
    void linesCostOnePaintAndHiddenChatsNone();
    void everyClearResetsTheViewAtOnce_data();
    void everyClearResetsTheViewAtOnce();
    void scrollbackLimitsEveryChat();
    void disconnectWithAHeaderTiledShowsSettings();
    void everyPartTakesTheChatsTheme_data();
    void everyPartTakesTheChatsTheme();
};

namespace {
// Records each handed-on line as "caption line" and each cancel request by caption.
struct TypedLines : TypedLineHandler {
    QStringList lines;
    QStringList cancels;
    void handleTypedLine(Tpickeritem& chat, const QString& line) override {
        lines << chat.caption + " " + line;
    }
    void cancelWaitingLines(Tpickeritem& chat) override { cancels << chat.caption; }
};


// A shown main window with the shipped themes and three channels and a private chat.
struct Window {
    QTemporaryDir dir;
    Settings settings;
    ServerList servers;
    MainWindow window{settings, servers};
    // The registry is built from window, so window must be declared first.
    ChatRegistry chats{window, settings.chats, QString()};
    QStringList uses = defaultthemeuses();
    TypedLines typed;
    QStringList left;

    Window() {
        const QString themes = dir.path() + QStringLiteral("/themes/");
        QDir().mkpath(themes);
        installshippedthemes(themes);
        // Sets up the picker's header rows. Row 0 is the settings header that later tests click.
        chats.pickersetup();
        chats.setTypedLineHandler(&typed);
        chats.setLeaveChannel([this](Tpickeritem& chat) { left << chat.channel; });
        // The own nick is always "me".
        window.attachChats(chats, themes, &uses, [] { return QStringLiteral("me"); });
        window.resize(900, 600);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
        // Chats are opened in this order, so Alt+4 later selects bob, the fourth chat.
        for (const char* name : {"#one", "#two", "#three"})
            chats.openchannel(QLatin1String(name));
        chats.openprivate(QStringLiteral("bob"), QStringLiteral("b@host"));
        // The prefixes give an op (@me) and a voiced member (+alice). "me" is the own nick.
        chats.findchannel("#one")->nicklist->fillmembers(
            {"@me", "+alice", "Alan", "bob", "carol", "ALbert"}, QStringLiteral("me"));
    }
    TPickerpanel* picker() const { return window.picker(); }
    ChatPage* page(Tpickeritem* chat) const { return window.chatPanels()->pageOf(*chat); }
    qsizetype rowOf(Tpickeritem* chat) const { return chats.rowOf(chat); }
    // x = 40 lies inside the row, at the row's vertical centre.
    QPoint rowPoint(Tpickeritem* chat) const {
        return QPoint(40, picker()->rowRect(rowOf(chat)).center().y());
    }
    void click(Tpickeritem* chat, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseMove(picker(), rowPoint(chat));
        QTest::mouseClick(picker(), button, modifiers, rowPoint(chat));
    }
    Ttextentry* entry(Tpickeritem* chat) const { return page(chat)->textentry(); }
};

// Counts pixels darker than mid gray (qGray below 128).
int ink(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// Pixels unlike the background within the last run holding needle, in the
// window's picture.
int inkOfRun(const QImage& shot, QWidget& window, Tchattext& view, const QString& needle) {
    const ChatTextModel& model = view.model();
    qsizetype run = model.runcount() - 1;
    while (run >= 0 && !model.runtext(run).contains(needle))
        --run;
    if (run < 0) return -1;
    const qsizetype row = model.rowofrun(run);
    const QRect local(model.run(run).x, model.screeny(row, view.visible().toprow),
                      model.run(run).width, model.rowheight(row));
    const QRect area(view.mapTo(&window, local.topLeft()), local.size());
    const QRgb back = shot.pixel(view.mapTo(&window, QPoint(1, 1)));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += shot.pixel(x, y) != back;
    return count;
}

// Saves the picture where ZEPHLIN_SCREENSHOT_DIR says (a temporary folder
// otherwise) and checks that the file holds it.
void keepScreenshot(const QImage& shot, const QString& name) {
    QTemporaryDir temp;
    const QString keep = qEnvironmentVariable("ZEPHLIN_SCREENSHOT_DIR");
    const QString path = (keep.isEmpty() ? temp.path() : keep) + QLatin1Char('/') + name;
    QVERIFY2(shot.save(path), qPrintable(path));
    // Reading the file back and converting it to the same format must give the identical picture.
    QCOMPARE(QImage(path).convertToFormat(shot.format()), shot);
}
} // namespace

void TestUiChats::threeChatsTiledThroughThePicker() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    Tpickeritem* two = w.chats.findchannel("#two");
    Tpickeritem* bob = w.chats.findprivate("bob");
    for (int i = 0; i < 30; ++i) {
        w.chats.writeChatLine(one, QStringLiteral("<alice> \x02line\x02 %1 in #one").arg(i), 1);
        w.chats.writeChatLine(two, QStringLiteral("*** carol has joined #two"), 0);
        w.chats.writeChatLine(bob, QStringLiteral("<me> private %1").arg(i), 2);
    }
    // A left click shows the page and puts focus on its entry line.
    w.click(one);
    QVERIFY(w.page(one)->isVisible());
    QVERIFY(w.entry(one)->hasFocus());
    // Right clicks add chats to the tiles after the selected one, giving the order one, two, bob.
    w.click(two, Qt::RightButton);
    w.click(bob, Qt::RightButton);
    const std::vector<Tpickeritem*> tiles = w.chats.tiles();
    QCOMPARE(tiles, (std::vector<Tpickeritem*>{one, two, bob}));
    QWidget* area = w.window.findChild<QWidget*>(QStringLiteral("masterpanel"));
    // Each tile's page must sit exactly at the rectangle tileLayout gives for three tiles in the
    // master panel.
    const std::vector<QRect> expected = tileLayout(3, area->width(), area->height());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        QVERIFY(w.page(tiles[i])->isVisible());
        QCOMPARE(w.page(tiles[i])->geometry(), expected[i]);
    }
    QVERIFY(!w.page(w.chats.findchannel("#three"))->isVisible());
    // Hovering a tiled row outlines its page; leaving hides the frame.
    QTest::mouseMove(w.picker(), w.rowPoint(two));
    QVERIFY(w.window.chatPanels()->frameShown());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w.picker(), &leave);
    QVERIFY(!w.window.chatPanels()->frameShown());
    // Each tile draws its own chat's last lines as real text: with no usable
    // font every glyph is the same box and "MMMM" inks no more than "iiii".
    for (Tpickeritem* chat : tiles) {
        w.chats.writeChatLine(chat, QStringLiteral("iiii ") + chat->caption, 1);
        w.chats.writeChatLine(chat, QStringLiteral("MMMM ") + chat->caption, 1);
    }
    // Waits until the panels have drawn every pending line, so the grab shows the last lines.
    QTRY_VERIFY(!w.window.chatPanels()->linesPending());
    const QImage shot = w.window.grab().toImage();
    for (Tpickeritem* chat : tiles) {
        Tchattext* view = w.page(chat)->chattext();
        QCOMPARE(view->visible().lastrun, view->model().runcount() - 1);
        const int narrow = inkOfRun(shot, w.window, *view, QStringLiteral("iiii"));
        const int wide = inkOfRun(shot, w.window, *view, QStringLiteral("MMMM"));
        // Real glyphs make "MMMM" ink more than twice as much as "iiii".
        QVERIFY2(narrow > 0 && wide > 2 * narrow,
                 qPrintable(chat->caption + QStringLiteral(": %1 %2").arg(narrow).arg(wide)));
        QVERIFY(inkOfRun(shot, w.window, *view, chat->caption) > 0);
    }
    keepScreenshot(shot, QStringLiteral("chats-tiled.png"));

    // Out of the tiles again, one by one.
    w.click(bob, Qt::RightButton);
    w.click(two, Qt::RightButton);
    QVERIFY(w.chats.tiles().empty());
    QCOMPARE(w.page(one)->geometry(), area->rect());
}

void TestUiChats::unreadRowsAreBold() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    Tpickeritem* two = w.chats.findchannel("#two");
    w.click(one);
    // A line in an unselected chat marks it unread.
    w.chats.writeChatLine(two, QStringLiteral("unseen"), 1);
    QVERIFY(two->unread);
    QCoreApplication::processEvents();
    // The same rectangle is grabbed before and after reading, leaving out the row's first 29
    // pixels, so only the caption text is compared.
    const QRect row = w.picker()->rowRect(w.rowOf(two)).adjusted(29, 0, 0, 0);
    const int bold = ink(w.picker()->grab(row).toImage());
    // Selecting #two and then #one again clears its unread mark.
    w.click(two);
    w.click(one);
    QVERIFY(!two->unread);
    QCoreApplication::processEvents();
    const int plain = ink(w.picker()->grab(row).toImage());
    // Bold must ink at least 15% more than plain.
    QVERIFY2(bold > plain * 1.15, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(plain)));
    // The header rows are never bold, whatever their state.
    QVERIFY(!w.chats.row(0)->unread);
}

void TestUiChats::entryHandsOnAndRecalls() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    Ttextentry* entry = w.entry(one);
    // The literal holds two backslashes then "bhello". The entry hands on "\x02hello", turning the
    // typed sequence into the bold code, while the history keeps the text as typed.
    QTest::keyClicks(entry, QStringLiteral("\\\\bhello"));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(w.typed.lines, QStringList{QStringLiteral("#one \x02hello")});
    QVERIFY(entry->text().isEmpty());
    // A line of spaces only is not handed on and stays in the entry.
    QTest::keyClicks(entry, QStringLiteral("   "));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(w.typed.lines.size(), 1);
    QCOMPARE(entry->text(), QStringLiteral("   "));
    entry->clear();
    QTest::keyClicks(entry, QStringLiteral("second"));
    // Keypad Enter sends like Return.
    QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.typed.lines.size(), 2);

    // Up recalls from newest to oldest and stops at the oldest. Down walks forward again, and
    // going past the newest empties the entry.
    QTest::keyClick(entry, Qt::Key_Up);
    QCOMPARE(entry->text(), QStringLiteral("second"));
    QTest::keyClick(entry, Qt::Key_Up);
    QCOMPARE(entry->text(), QStringLiteral("\\\\bhello"));
    QTest::keyClick(entry, Qt::Key_Up); // at the start: nothing
    QCOMPARE(entry->text(), QStringLiteral("\\\\bhello"));
    QTest::keyClick(entry, Qt::Key_Down);
    QCOMPARE(entry->text(), QStringLiteral("\\\\bhello"));
    QTest::keyClick(entry, Qt::Key_Down);
    QCOMPARE(entry->text(), QStringLiteral("second"));
    QTest::keyClick(entry, Qt::Key_Down);
    QVERIFY(entry->text().isEmpty());
    // Each chat has its own history.
    QVERIFY(w.chats.findprivate("bob")->history.entries().isEmpty());
    // The entry is the height of an "A" in its font plus 4.
    const int aHeight = QFontMetrics(entry->font()).size(Qt::TextSingleLine, "A").height();
    QCOMPARE(entry->height(), aHeight + 4);
}

void TestUiChats::entryTakesAnyPaste() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    Ttextentry* entry = w.entry(one);
    QString paste;
    // Builds over 40000 characters of newline-separated lines. The paste must come through whole,
    // newlines included, after the 8 typed characters of "before: ".
    for (int i = 0; paste.size() <= 40000; ++i)
        paste += QStringLiteral("pasted line %1 ").arg(i) + QString(150, QChar(u'a' + i % 26)) +
                 QStringLiteral("\n");
    paste += QStringLiteral("the end");
    QGuiApplication::clipboard()->setText(paste);
    QCOMPARE(QGuiApplication::clipboard()->text(), paste);
    QTest::keyClicks(entry, QStringLiteral("before: "));
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry->text().size(), paste.size() + 8);
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(w.typed.lines, QStringList{"#one before: " + paste});
    QVERIFY(entry->text().isEmpty());
    // Escape asks the chat's sender to hold back what still waits.
    QTest::keyClicks(entry, QStringLiteral("kept"));
    // Escape asks for waiting lines to be cancelled and leaves the typed text alone.
    QTest::keyClick(entry, Qt::Key_Escape);
    QCOMPARE(w.typed.cancels, QStringList{"#one"});
    QCOMPARE(entry->text(), QStringLiteral("kept"));
}

void TestUiChats::tabCompletesNicknames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("shown");
    // Matching ignores case. In the first word a completion gains ": ", in later words it does
    // not. "al" matches Alan, ALbert and alice, so four Tabs come back to Alan. Member prefixes
    // are left out, the own nick completes, and no match or an empty entry leaves the text as it
    // is.
    QTest::newRow("first word is addressed") << "al" << 1 << "Alan: ";
    QTest::newRow("repeated Tab cycles") << "al" << 2 << "ALbert: ";
    QTest::newRow("cycle wraps") << "al" << 4 << "Alan: ";
    QTest::newRow("later word") << "hi ALI" << 1 << "hi alice";
    QTest::newRow("own nick too") << "hi m" << 1 << "hi me";
    QTest::newRow("no match") << "hi zed" << 1 << "hi zed";
    QTest::newRow("nothing typed") << "" << 1 << "";
}

void TestUiChats::tabCompletesNicknames() {
    QFETCH(QString, typed);
    QFETCH(int, tabs);
    QFETCH(QString, shown);
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    Ttextentry* entry = w.entry(one);
    QTest::keyClicks(entry, typed);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(entry->text(), shown);
    // Tab completes and never moves focus out of the entry.
    QVERIFY(entry->hasFocus());
}

void TestUiChats::keysMoveBetweenChats() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    // Ctrl+PageDown goes to the next chat and wraps past the last. Ctrl+PageUp goes back.
    // Alt+digit picks a chat by number, and a number beyond the chats changes nothing.
    QTest::keyClick(w.entry(one), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.chats.selected(), w.chats.findchannel("#two"));
    QTest::keyClick(w.entry(w.chats.selected()), Qt::Key_4, Qt::AltModifier);
    QCOMPARE(w.chats.selected(), w.chats.findprivate("bob"));
    QTest::keyClick(w.entry(w.chats.selected()), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.chats.selected(), one); // round to the first chat
    QTest::keyClick(w.entry(one), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w.chats.selected(), w.chats.findprivate("bob"));
    QTest::keyClick(w.entry(w.chats.selected()), Qt::Key_9, Qt::AltModifier);
    QCOMPARE(w.chats.selected(), w.chats.findprivate("bob"));

    // PageUp scrolls the chat text back.
    w.click(one);
    for (int i = 0; i < 300; ++i)
        w.chats.writeChatLine(one, QStringLiteral("line %1").arg(i), 1);
    Tchattext* text = w.page(one)->chattext();
    text->refresh();
    // following means the view sticks to the newest line. PageUp scrolls back and stops it, and
    // PageDown returns to the end.
    QVERIFY(text->following());
    QTest::keyClick(w.entry(one), Qt::Key_PageUp);
    QVERIFY(!text->following());
    QTest::keyClick(w.entry(one), Qt::Key_PageDown);
    QVERIFY(text->following());
}

void TestUiChats::nicklistSelection() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    Tnicklistbox* list = w.page(one)->nicklist();
    QCOMPARE(list->width(), 80);
    // Each entry is a rank letter (a for op, b for voiced, c for the rest) before the bare nick.
    // The list is sorted by rank, then by name ignoring case, e.g. "+alice" becomes "balice".
    QCOMPARE(one->nicklist->entries(),
             (QStringList{"ame", "balice", "cAlan", "cALbert", "cbob", "ccarol"}));
    const auto rowPoint = [&](const char* nick) {
        return list->rowRect(one->nicklist->rowOf(QLatin1String(nick))).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint("Alan"));
    QCOMPARE(one->nicklist->selectedmembers(), QStringList{"Alan"});
    // Shift-click selects the range from Alan to carol in list order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint("carol"));
    QCOMPARE(one->nicklist->selectedmembers(), (QStringList{"Alan", "ALbert", "bob", "carol"}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint("bob"));
    QCOMPARE(one->nicklist->selectedmembers(), (QStringList{"Alan", "ALbert", "carol"}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint("me"));
    // Ctrl-click adds me. A right click on the unselected bob leaves the selection as it was.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowPoint("bob"));
    QCOMPARE(one->nicklist->selectedmembers(), (QStringList{"me", "Alan", "ALbert", "carol"}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint("alice"));
    QCOMPARE(one->nicklist->selectedmembers(), QStringList{"alice"});

    // Colours: the selected row, and the own nick in its own colour when not selected.
    QCoreApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    const NicklistColours& colours = list->colours();
    // After the click on alice, row 1 is selected and row 0 holds the op nick me. The colours lack
    // alpha, so they are made opaque before comparing.
    const QRect selected = list->rowRect(1), own = list->rowRect(0);
    QCOMPARE(image.pixel(1, selected.top() + 1), colours.selectBack | 0xff000000);
    QCOMPARE(image.pixel(1, own.top() + 1), colours.opBack | 0xff000000);
    QVERIFY(list->rowheight() ==
            QFontMetrics(list->font()).size(Qt::TextSingleLine, "A").height() + 4);
}

void TestUiChats::ctrlClickLeaves() {
    Window w;
    Tpickeritem* two = w.chats.findchannel("#two");
    w.click(w.chats.findchannel("#one"));
    // Ctrl-click on a channel only asks the leave handler, and the chat stays open.
    w.click(two, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(w.left, QStringList{"#two"});
    QVERIFY(w.chats.findchannel("#two"));
    Tpickeritem* bob = w.chats.findprivate("bob");
    Tpickeritem* above = w.chats.row(w.rowOf(bob) - 1);
    QPointer<ChatPage> page = w.page(bob);
    // On a private chat, ctrl-click removes the chat, and its page goes away once events have run.
    w.click(bob, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!w.chats.findprivate("bob"));
    QTRY_VERIFY(page.isNull());
    // The row above takes over, as for any row but the first visible one.
    QCOMPARE(w.chats.selected(), above);
    QVERIFY(w.window.findChild<QWidget*>(QStringLiteral("privatechatpanel"))->isVisible());
}

void TestUiChats::topicBarShowsPlainTopic() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    // With no topic, the bar shows the channel name and ": ".
    QCOMPARE(w.page(one)->topicbar()->text(), QStringLiteral("#one: "));
    // The topic holds bold codes, colour 4,1 and a reset code. The bar shows it with every code
    // stripped.
    one->topic = QStringLiteral("\x02Welcome\x02 to \x03"
                                "4,1red\x0f");
    w.chats.topicChanged(one);
    QCOMPARE(w.page(one)->topicbar()->text(), QStringLiteral("#one: Welcome to red"));
    QCOMPARE(w.page(one)->topicbar()->height(), 15);
    QCOMPARE(w.page(one)->chatcontrol()->text(), QStringLiteral("Control"));
    QVERIFY(w.page(one)->chatcontrol()->font().bold());
}

void TestUiChats::linesCostOnePaintAndHiddenChatsNone() {
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    Tpickeritem* two = w.chats.findchannel("#two");
    w.click(one);
    // Counts paints of the shown chat's text and of the hidden chat's text, and settles the shown
    // view before counting.
    PaintCounter shown, hidden;
    Tchattext* shownText = w.page(one)->chattext();
    shown.bar = shownText->scrollbar();
    shownText->installEventFilter(&shown);
    w.page(two)->chattext()->installEventFilter(&hidden);
    QVERIFY(settlePaints(*shownText, shown));
    shown.paints = 0;
    for (int i = 0; i < 2000; ++i) {
        w.chats.writeChatLine(one, QStringLiteral("<alice> shown %1").arg(i), 1);
        w.chats.writeChatLine(two, QStringLiteral("<alice> hidden %1").arg(i), 1);
    }
    // The lines wait for the repaint timer, then cost one paint.
    QVERIFY(w.window.chatPanels()->linesPending());
    QTRY_VERIFY(!w.window.chatPanels()->linesPending());
    QTRY_VERIFY(shown.paints >= 1);
    QVERIFY(settlePaints(*shownText, shown));
    // 2000 lines in the shown chat may cost at most two paints, and the hidden chat must cost
    // none.
    QVERIFY2(shown.paints <= 2, qPrintable(QString::number(shown.paints)));
    QCOMPARE(hidden.paints, 0);
    QCOMPARE(shownText->visible().lastrun, shownText->model().runcount() - 1);
    // Shown later, the hidden chat has every line.
    w.click(two);
    Tchattext* text = w.page(two)->chattext();
    text->refresh();
    // Once shown, the hidden chat catches up to its last line.
    QCOMPARE(text->visible().lastrun, text->model().runcount() - 1);
    QVERIFY(text->plaintext().endsWith(QStringLiteral("hidden 1999")));
}

void TestUiChats::everyClearResetsTheViewAtOnce_data() {
    QTest::addColumn<bool>("corner");
    QTest::newRow("clear command") << false;
    QTest::newRow("right-click corner") << true;
}

// Cleared while scrolled back, before the repaint timer fires: a mouse move
// and a paint at once read nothing of the old text, and new lines are followed.
void TestUiChats::everyClearResetsTheViewAtOnce() {
    QFETCH(bool, corner);
    Window w;
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(one);
    // Each line holds "#two", a link, so the mouse placed below rests on old link text.
    for (int i = 0; i < 500; ++i)
        w.chats.writeChatLine(one, QStringLiteral("<alice> #two line %1").arg(i), 1);
    Tchattext* view = w.page(one)->chattext();
    QTRY_COMPARE(view->visible().lastrun, one->chattext->runcount() - 1);
    // Scrolling 20 back from the end stops following.
    view->scrollbar()->setValue(view->scrollbar()->maximum() - 20);
    QVERIFY(!view->following());
    const QPoint over(view->width() / 3, view->height() - 30);
    QTest::mouseMove(view, over);

    if (corner) {
        const QRect area = view->clearcorner();
        // The clear corner lies left of the scroll bar.
        QVERIFY(area.right() < view->scrollbar()->x());
        QTest::mouseClick(view, Qt::RightButton, {}, area.center());
    } else {
        w.chats.clearChat(one);
    }
    // Both the model and the view are empty at once, without waiting for a timer.
    QCOMPARE(one->chattext->runcount(), 0);
    QVERIFY(view->visible().empty());
    QVERIFY(view->following());
    QTest::mouseMove(view, over + QPoint(5, 0));
    view->repaint();
    // The same spot now finds no link from the cleared text.
    QVERIFY(!view->link().islink());

    for (int i = 0; i < 500; ++i)
        w.chats.writeChatLine(one, QStringLiteral("<alice> again %1").arg(i), 1);
    QTRY_COMPARE(view->visible().lastrun, one->chattext->runcount() - 1);
    QVERIFY(view->following());
    // After the clear, the text starts with the first new line.
    QVERIFY(view->plaintext().startsWith(QStringLiteral("<alice> again 0")));
}

void TestUiChats::scrollbackLimitsEveryChat() {
    Window w;
    // The limit is 50 lines. Of 120 lines, the oldest 70 are dropped, and the number stands as its
    // own run after "line ".
    w.settings.chats.maxlines = 50;
    w.chats.openchannel(QStringLiteral("#four"));
    Tpickeritem* four = w.chats.findchannel("#four");
    for (int i = 0; i < 120; ++i)
        w.chats.writeChatLine(four, QStringLiteral("line %1").arg(i), 1);
    QCOMPARE(four->chattext->linecount(), 50);
    QCOMPARE(four->chattext->runtext(0), QStringLiteral("line "));
    QCOMPARE(four->chattext->runtext(1), QStringLiteral("70"));
    w.click(four);
    Tchattext* view = w.page(four)->chattext();
    view->refresh();
    QVERIFY(view->plaintext().startsWith(QStringLiteral("line 70\nline 71")));
}

void TestUiChats::disconnectWithAHeaderTiledShowsSettings() {
    Window w;
    Tpickeritem* settingsRow = w.chats.row(0);
    Tpickeritem* one = w.chats.findchannel("#one");
    w.click(settingsRow);
    // The settings header row is selected, then #one is tiled beside it, showing the connection
    // page.
    w.click(one, Qt::RightButton);
    QCOMPARE(w.chats.tiles(), (std::vector<Tpickeritem*>{settingsRow, one}));
    QVERIFY(w.window.connectionPage()->isVisible());

    // Removing every chat leaves the settings page filling the area, still selected, with no
    // tiles.
    w.chats.removeAllChats();
    QVERIFY(w.window.connectionPage()->isVisible());
    QWidget* area = w.window.findChild<QWidget*>(QStringLiteral("masterpanel"));
    QCOMPARE(w.window.connectionPage()->geometry(), area->rect());
    QCOMPARE(w.chats.selected(), settingsRow);
    QVERIFY(w.chats.tiles().empty());
}

// A chat opened after the use list changed takes its theme in the text, the
// entry line and the user list.
void TestUiChats::everyPartTakesTheChatsTheme_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("theme");
    // A use is a theme name, then a channel. A use naming #fourth also gives Midnight to #four,
    // while #five falls back to Daylight. prepend puts it ahead of the default uses.
    QTest::newRow("own use") << "midnight,CH#four"
                             << "#four"
                             << "Midnight";
    QTest::newRow("shorter name of a used channel") << "midnight,CH#fourth"
                                                    << "#four"
                                                    << "Midnight";
    QTest::newRow("default") << "midnight,CH#fourth"
                             << "#five"
                             << "Daylight";
}

void TestUiChats::everyPartTakesTheChatsTheme() {
    QFETCH(QString, use);
    QFETCH(QString, channel);
    QFETCH(QString, theme);
    Window w;
    w.uses.prepend(use);
    w.chats.openchannel(channel);
    Tpickeritem* chat = w.chats.findchannel(channel);
    QVERIFY(chat);
    w.click(chat);
    chat->nicklist->fillmembers({"@me", "bob"}, QStringLiteral("me"));
    ChatPage* page = w.page(chat);
    // The theme is loaded from the same folder the window uses, to get the expected colours.
    const LoadedTheme expected = loadtheme(w.dir.path() + QStringLiteral("/themes/"), theme);
    QCOMPARE(page->chattext()->themename(), theme);
    const QImage text = page->chattext()->grab().toImage();
    // A pixel near the bottom middle of the text must show the theme's background. The entry's
    // palette and the user list's background are checked the same way.
    QCOMPARE(text.pixel(text.width() / 2, text.height() - 2),
             colourFromTheme(expected.record.backcolor));
    QCOMPARE(page->textentry()->palette().color(QPalette::Base).rgb(),
             colourFromTheme(expected.record.textentrybackcolor));
    QCOMPARE(page->textentry()->palette().color(QPalette::Text).rgb(),
             colourFromTheme(expected.record.textentrytextcolor));
    QVERIFY(page->nicklist());
    const QImage list = page->nicklist()->viewport()->grab().toImage();
    QCOMPARE(list.pixel(list.width() / 2, list.height() - 2),
             colourFromTheme(expected.record.nicklistbackcolor));
}

QTEST_MAIN(TestUiChats)
#include "tst_ui_chats.moc"
