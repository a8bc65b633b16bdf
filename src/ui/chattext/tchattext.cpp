/*
 * Implements the chat text view over a ChatTextModel that it either owns or shares with a chat
 * record. The view keeps copies of the model's clear count and its dropped-run and dropped-row
 * counts. catchup compares these with the model, so a clear or a trim made behind the view's back
 * resets or shifts the top row, link, highlight and selection before anything reads them. sync
 * then shows or hides the scroll bar, picks the top row (following the bottom or holding where the
 * reader scrolled) and sets the bar with its signals blocked; requestsync defers this to one
 * queued call. Mouse handlers refresh first, then find the link or run under the pointer, act on
 * links through ChatTextActions and copy a selection on release.
 */
#include "ui/chattext/tchattext.h"

#include "chattext/samplechat.h"
#include "core/wiretext.h"
#include "themes/themefile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>

#include <iterator>

namespace zephlin {

namespace {
// Right click here clears the view.
constexpr int ClearCornerWidth = 28;
constexpr int ClearCornerHeight = 16;

// A shared default ChatTextActions used whenever none is given, so m_actions is never null.
ChatTextActions& nullactions() {
    static ChatTextActions none;
    return none;
}
} // namespace

// Builds a fresh model through the other constructor, then takes ownership so the model is deleted
// with the view; a set m_ownmodel is what marks the view as owning its text.
Tchattext::Tchattext(QWidget* parent, ChatTextActions* actions)
    : Tchattext(*new ChatTextModel, parent, actions) {
    m_ownmodel.reset(m_model);
}

Tchattext::Tchattext(ChatTextModel& model, QWidget* parent, ChatTextActions* actions)
    : QWidget(parent), m_model(&model), m_actions(actions ? actions : &nullactions()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    resize(600, 600);
    m_scrollbar = new QScrollBar(Qt::Vertical, this);
    // A range of 0..1 with the value at 1 starts at the maximum, which scrolled reads as following
    // the bottom.
    m_scrollbar->setRange(0, 1);
    m_scrollbar->setValue(1);
    m_scrollbar->hide();
    connect(m_scrollbar, &QScrollBar::valueChanged, this, &Tchattext::scrolled);
    m_model->setviewsize(size(), false);
    // The model's counters are taken as already seen, so the first catchup doesn't treat existing
    // text as cleared or trimmed.
    m_rowsseen = m_model->rowcount();
    m_clearsseen = m_model->clearcount();
    m_runsdropped = m_model->droppedruns();
    m_rowsdropped = m_model->droppedrows();
    m_syncpending = true;
}

Tchattext::~Tchattext() = default;

void Tchattext::setactions(ChatTextActions* actions) {
    m_actions = actions ? actions : &nullactions();
}

void Tchattext::addline(int style, const QString& text) {
    m_model->addline(style, text);
    linesadded();
}

void Tchattext::linesadded() {
    catchup();
    // firstrow is the first row not yet drawn; qMin guards against the model now having fewer rows
    // than were last counted.
    const qsizetype firstrow = qMin(m_rowsseen, m_model->rowcount());
    m_rowsseen = m_model->rowcount();
    if (!isVisible()) {
        // No posted sync and no paint for a page nobody sees.
        m_syncpending = true;
        return;
    }
    requestsync();
    // No new rows: the queued sync alone covers the change.
    if (firstrow >= m_rowsseen) return;
    if (m_scrollbar->isHidden() && m_model->fitsfromtop()) {
        // Still fits: only the new rows need drawing.
        const int top = m_model->screeny(firstrow, 0);
        // The dirty band runs from the top of the first new row to the bottom of the last row.
        const int bottom =
            m_model->screeny(m_model->lastrow(), 0) + m_model->rowheight(m_model->lastrow());
        update(QRect(0, top, width(), bottom - top));
    } else if (m_following && !m_repaintpending) {
        // One full repaint covers every line added before it.
        m_repaintpending = true;
        update();
    }
}

void Tchattext::releasemodel() {
    // A view that owns its text has nothing to release.
    if (m_ownmodel) return;
    m_ownmodel = std::make_unique<ChatTextModel>();
    // The empty replacement takes over the current look, so the view's appearance doesn't change.
    m_ownmodel->setlook(m_model->look());
    m_model = m_ownmodel.get();
    m_model->setviewsize(size(), false);
    m_rowsseen = 0;
    m_clearsseen = m_model->clearcount();
    m_runsdropped = m_rowsdropped = 0;
    m_visible = VisibleRange{};
    m_selection = Selection{};
    m_highlight = ChatLink{};
    forgetpointer();
    requestsync();
}

void Tchattext::clear() {
    m_model->clear();
    modelcleared();
}

void Tchattext::modelcleared() {
    m_clearsseen = m_model->clearcount();
    m_runsdropped = m_model->droppedruns();
    m_rowsdropped = m_model->droppedrows();
    m_rowsseen = 0;
    // Signals are blocked so this reset doesn't run scrolled, which would sync in the middle of
    // the reset.
    m_scrollbar->blockSignals(true);
    m_scrollbar->setRange(0, 1);
    m_scrollbar->setValue(1);
    m_scrollbar->blockSignals(false);
    setscrollbarshown(false);
    m_visible = VisibleRange{};
    m_toprow = 0;
    m_following = true;
    forgetpointer();
    m_highlight = ChatLink{};
    m_selection = Selection{};
    // The preview writes its sample before the rows are counted, so the sample isn't treated as
    // new lines.
    if (m_preview) writesample();
    m_rowsseen = m_model->rowcount();
    m_syncpending = true;
    sync();
    update();
}

void Tchattext::catchup() {
    // A changed clear count takes precedence over drops, since modelcleared resets everything
    // anyway.
    if (m_model->clearcount() != m_clearsseen) {
        modelcleared();
        return;
    }
    const qint64 runs = m_model->droppedruns() - m_runsdropped;
    const qint64 rows = m_model->droppedrows() - m_rowsdropped;
    if (runs == 0 && rows == 0) return;
    m_runsdropped += runs;
    m_rowsdropped += rows;
    // A reader scrolled back keeps the same text in view while it lasts.
    m_toprow = qMax<qsizetype>(m_toprow - rows, 0);
    // Both counts clamp at 0: a top row of 10 with 12 rows dropped becomes 0, not -2.
    m_rowsseen = qMax<qsizetype>(m_rowsseen - rows, 0);
    shiftruns(runs);
    // Nothing reads the old range before the next sync; event handlers sync first.
    m_visible = VisibleRange{};
    m_syncpending = true;
}

void Tchattext::shiftruns(qsizetype runs) {
    // Run indices move down by the dropped count, and a link whose first run was dropped is
    // forgotten: runs 3..5 with 4 dropped become -1..1 and the link is reset.
    const auto shifted = [runs](ChatLink& link) {
        link.firstrun -= runs;
        link.lastrun -= runs;
        if (link.firstrun < 0) link = ChatLink{};
    };
    shifted(m_link);
    shifted(m_highlight);
    m_selection.anchor -= runs;
    m_selection.current -= runs;
    // The selection goes once its anchor has been trimmed away.
    if (m_selection.anchor < 0) m_selection = Selection{};
}

const theme& Tchattext::themerecord() const {
    static const theme none;
    // With no theme applied, a default-constructed record is returned.
    return m_theme ? *m_theme : none;
}

void Tchattext::applytheme(const LoadedTheme& loaded) {
    m_theme = std::make_unique<theme>(loaded.record);
    m_themename = loaded.record.name;
    m_themeerrors = loaded.themeerrors;
    applylook(lookfromtheme(loaded.record), loaded.tile);
    // Links act only once a theme is applied; before that, a left click on a link starts a
    // selection instead.
    m_linksenabled = true;
    for (const QString& error : themeerrorlines(m_themeerrors))
        addline(StyleServer, error);
}

void Tchattext::applylook(const ChatLook& look, const QImage& tile) {
    m_model->setlook(look);
    // Tiles only when the look turns tiling on and a picture was given; the stretched pixmap is
    // dropped along with the old look.
    m_tile = look.tileon && !tile.isNull() ? QPixmap::fromImage(tile) : QPixmap();
    m_stretched = QPixmap();
    m_resized = true;
    // The layout width depends on whether the scroll bar takes room.
    m_model->setviewsize(size(), !m_scrollbar->isHidden());
    requestsync();
    update();
}

void Tchattext::setpreview(bool preview) {
    m_preview = preview;
    if (m_preview) clear();
}

void Tchattext::writesample() {
    for (const SampleLine& line : samplechat())
        m_model->addline(line.style, line.text);
}

void Tchattext::requestsync() {
    m_syncpending = true;
    // At most one queued sync is outstanding; later requests only set m_syncpending, which that
    // one call honours.
    if (m_syncposted) return;
    m_syncposted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_syncposted = false;
            // refresh runs catchup first, so trims made since the request are applied before the
            // layout is read.
            refresh();
        },
        Qt::QueuedConnection);
}

void Tchattext::refresh() {
    catchup();
    if (m_syncpending) sync();
}

void Tchattext::setscrollbarshown(bool shown) {
    m_scrollbar->setGeometry(width() - ScrollBarWidth, 0, ScrollBarWidth, height());
    m_scrollbar->setVisible(shown);
    m_model->setviewsize(size(), shown);
}

void Tchattext::sync() {
    m_syncpending = false;
    const VisibleRange before = m_visible;
    const bool barwashidden = m_scrollbar->isHidden();
    // The bar shows once the text no longer fits from the top and hides once it does;
    // setscrollbarshown also resizes the model's view.
    if (barwashidden && !m_model->fitsfromtop())
        setscrollbarshown(true);
    else if (!barwashidden && m_model->fitsfromtop())
        setscrollbarshown(false);
    // lasttop is the top row that puts the last row at the bottom, clamped to 0 for an empty
    // model.
    const qsizetype lasttop = qMax<qsizetype>(m_model->toprowfor(m_model->lastrow()), 0);
    // A hidden bar pins the view to the top, following pins it to lasttop, and otherwise the
    // reader's row is kept within 0..lasttop.
    if (m_scrollbar->isHidden())
        m_toprow = 0;
    else if (m_following)
        m_toprow = lasttop;
    else
        m_toprow = qBound<qsizetype>(0, m_toprow, lasttop);
    m_visible = m_model->visiblefrom(m_toprow);
    const qsizetype rowsperpage = m_visible.empty() ? 0 : m_visible.bottomrow - m_visible.toprow;
    m_scrollbar->blockSignals(true);
    // Values are clamped to int for the bar, and signals are blocked so scrolled doesn't run again
    // from inside sync.
    m_scrollbar->setRange(0, int(qMin<qsizetype>(lasttop, INT_MAX)));
    m_scrollbar->setPageStep(int(qMin<qsizetype>(rowsperpage + 1, INT_MAX)));
    m_scrollbar->setValue(int(qMin<qsizetype>(m_toprow, INT_MAX)));
    m_scrollbar->blockSignals(false);
    // Lines added below a scrolled-up view leave the picture as it is.
    if (m_scrollbar->isHidden() != barwashidden || m_visible.firstrun != before.firstrun ||
        m_visible.lastrun != before.lastrun || m_visible.toprow != before.toprow)
        update();
}

void Tchattext::scrolled(int position) {
    catchup();
    // Reaching the maximum turns following back on; any position above it turns it off.
    m_following = position >= m_scrollbar->maximum();
    m_toprow = position;
    // The highlight's area was measured against the old top row, so it is dropped.
    m_highlight = ChatLink{};
    m_syncpending = true;
    sync();
}

void Tchattext::resizeEvent(QResizeEvent*) {
    catchup();
    // A reader scrolled back keeps the last visible run in view through the resize; when
    // following, -1 lets sync pin the view to the bottom.
    const qsizetype keep = m_following ? -1 : m_visible.lastrun;
    m_scrollbar->setGeometry(width() - ScrollBarWidth, 0, ScrollBarWidth, height());
    m_model->setviewsize(size(), !m_scrollbar->isHidden());
    m_resized = true;
    // keep may be -1 for an empty view or past the end after drops; the top row is then left for
    // sync to clamp.
    if (keep >= 0 && keep < m_model->runcount())
        m_toprow = m_model->toprowfor(m_model->rowofrun(keep));
    m_syncpending = true;
    sync();
}

void Tchattext::showEvent(QShowEvent*) {
    // Only a view that took note of changes while hidden schedules a sync when shown.
    if (m_syncpending) requestsync();
}

void Tchattext::wheelEvent(QWheelEvent* event) {
    refresh();
    // The wheel goes to the scroll bar only when the bar shows; a view that fits ignores it.
    if (!m_scrollbar->isHidden()) QCoreApplication::sendEvent(m_scrollbar, event);
}

void Tchattext::forgetpointer() {
    // (-1,-1) differs from any press inside the widget, so the next press looks the link up again.
    m_pointer = QPoint(-1, -1);
    m_link = ChatLink{};
}

QRect Tchattext::runsrect(qsizetype first, qsizetype last) const {
    QRect rect;
    // Runs outside the visible range are clipped off, and an empty view gives an empty rect.
    if (m_visible.empty()) return rect;
    first = qMax(first, m_visible.firstrun);
    last = qMin(last, m_visible.lastrun);
    for (qsizetype i = first; i <= last; ++i) {
        const qsizetype row = m_model->rowofrun(i);
        const tword& word = m_model->run(i);
        const int y = m_model->screeny(row, m_visible.toprow);
        // A width of at least 1 lets a zero-width run still add area to the union.
        rect |= QRect(word.x, y, qMax<int>(word.width, 1), m_model->rowheight(row));
    }
    return rect;
}

void Tchattext::sethighlight(const ChatLink& link) {
    // The same runs need no repaint; otherwise both the old and the new highlight areas repaint.
    if (link.firstrun == m_highlight.firstrun && link.lastrun == m_highlight.lastrun) return;
    if (m_highlight.islink()) update(runsrect(m_highlight.firstrun, m_highlight.lastrun));
    m_highlight = link;
    if (m_highlight.islink()) update(runsrect(m_highlight.firstrun, m_highlight.lastrun));
}

void Tchattext::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Dragging with only the right button in the preview keeps sampling colours.
    if (m_preview && event->buttons() == Qt::RightButton) {
        sample(point);
        return;
    }
    refresh();
    if (m_selection.active) {
        const qsizetype run = runat(*m_model, m_visible, point);
        if (run >= 0) {
            // The selection only extends forward: dragging above the anchor stops at the anchor
            // run.
            m_selection.current = qMax(run, m_selection.anchor);
            m_selection.currentx = point.x();
            update();
        }
        return;
    }
    m_pointer = point;
    m_link = linkat(*m_model, m_visible, point);
    sethighlight(m_link.islink() ? m_link : ChatLink{});
    setCursor(m_link.islink() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Tchattext::leaveEvent(QEvent*) {
    refresh();
    forgetpointer();
    sethighlight(ChatLink{});
    setCursor(Qt::ArrowCursor);
}

void Tchattext::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    refresh();
    // The clear corner is checked before links, so a right click there never acts on a link.
    if (button == Qt::RightButton && clearcorner().contains(point)) {
        // A connected owner decides about clearing; a view with no connection clears itself.
        if (isSignalConnected(QMetaMethod::fromSignal(&Tchattext::clearRequested)))
            emit clearRequested();
        else
            clear();
        return;
    }
    if (button == Qt::RightButton && m_preview) {
        sample(point);
        return;
    }
    // Reuses the link found by the last move unless the pointer has moved since.
    if (point != m_pointer) {
        m_pointer = point;
        m_link = linkat(*m_model, m_visible, point);
    }
    // A link action consumes the press; a kind with no action falls through to selection on the
    // left button.
    if (m_link.islink() && m_linksenabled && actonlink(button)) return;
    if (button != Qt::LeftButton) return;
    const qsizetype run = runat(*m_model, m_visible, point);
    if (run < 0) return;
    // The anchor and the current end both start at the pressed run and x.
    m_selection = Selection{true, run, point.x(), run, point.x()};
    update();
}

void Tchattext::mouseReleaseEvent(QMouseEvent*) {
    if (m_selection.active) finishselection();
}

void Tchattext::finishselection() {
    const QString text = selectedtext(*m_model, m_selection.anchor, m_selection.anchorx,
                                      m_selection.current, m_selection.currentx);
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    m_selection = Selection{};
    update();
}

void Tchattext::sample(QPoint point) {
    // Grabs the single pixel as drawn, so the colour includes whatever was painted there.
    const QImage image = grab(QRect(point, QSize(1, 1))).toImage();
    if (!image.isNull()) emit colourSampled(image.pixel(0, 0));
}

QRect Tchattext::clearcorner() const {
    // With the bar shown at width 600, right is 584, so the corner spans x 557..583 and the bottom
    // 15 pixel rows.
    const int right = width() - (m_scrollbar->isHidden() ? 0 : ScrollBarWidth);
    return QRect(QPoint(right - ClearCornerWidth + 1, height() - ClearCornerHeight + 1),
                 QPoint(right - 1, height() - 1));
}

bool Tchattext::actonlink(Qt::MouseButton button) {
    // Indexed by the link kind's numeric value; a null entry means that kind has no action.
    static const LinkAction actions[] = {nullptr, &Tchattext::weblink, &Tchattext::joinlink,
                                         &Tchattext::wavlink, &Tchattext::nicklink};
    const LinkAction action = actions[int(m_link.kind)];
    if (!action) return false;
    (this->*action)(button);
    return true;
}

void Tchattext::joinlink(Qt::MouseButton) {
    m_actions->joinChannel(m_link.target);
}

void Tchattext::weblink(Qt::MouseButton) {
    m_actions->openWebLink(m_link.target);
}

void Tchattext::wavlink(Qt::MouseButton) {
    // The target is a nick and a sound separated by a 0x01 character; with no separator or a blank
    // nick, nothing is requested.
    const qsizetype split = m_link.target.indexOf(QChar(0x01));
    if (split < 0) return;
    const QString nick = m_link.target.first(split).trimmed();
    if (nick.isEmpty()) return;
    m_actions->requestSound(this, nick, m_link.target.sliced(split + 1));
}

void Tchattext::nicklink(Qt::MouseButton button) {
    const QString nick = m_link.target;
    // A click on one's own nick does nothing; the comparison ignores ASCII case.
    if (asciiEqualsIgnoreCase(nick, m_actions->ownNick())) return;
    // The left button opens a private chat; any other button asks for a DCC chat.
    if (button == Qt::LeftButton) {
        m_actions->openPrivateChat(nick);
        return;
    }
    m_actions->askDccChat(nick);
}

QString Tchattext::plaintext() const {
    QString text;
    for (qsizetype i = 0; i < m_model->runcount(); ++i) {
        // A newline goes before each run that starts a line, except the first run.
        if (i > 0 && m_model->run(i).linestart()) text += QLatin1Char('\n');
        text += m_model->runtext(i);
    }
    return text;
}

} // namespace zephlin
