/*
 * Draws a channel's member list by hand on a scroll area, one fixed-height row per member, with
 * the vertical scrollbar's value as the index of the top row. Colours come from the theme by
 * member class, the user's own nick gets its own text colour, and away members are faded and
 * slanted. Selection is stored in each Member's selected flag and changed by left clicks with
 * Shift and Ctrl; a right click with a selection hands the chat to the menu callback. A change
 * while hidden only marks the list stale, and the scroll range is worked out again when it shows.
 */
#include "ui/chats/tnicklistbox.h"

#include "chats/pickeritem.h"
#include "chattext/palette.h"
#include "core/wiretext.h"
#include "themes/themefile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace zephlin {

namespace {
struct ClassColours {
    MemberClass cls;
    QRgb NicklistColours::*back;
    QRgb NicklistColours::*text;
};
// paintEvent indexes these rows by member class minus Operator, so the table order has to follow
// MemberClass from Operator on.
const ClassColours ByClass[] = {
    {MemberClass::Operator, &NicklistColours::opBack, &NicklistColours::opText},
    {MemberClass::Voiced, &NicklistColours::voiceBack, &NicklistColours::voiceText},
    {MemberClass::Other, &NicklistColours::slimeBack, &NicklistColours::slimeText},
};
} // namespace

Tnicklistbox::Tnicklistbox(Tpickeritem& chat, OwnNick ownNick, MenuRequest menu, QWidget* parent)
    : QAbstractScrollArea(parent), m_chat(&chat), m_ownNick(std::move(ownNick)),
      m_menu(std::move(menu)) {
    setObjectName(QStringLiteral("nicklist"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills every exposed rect itself, so the viewport need not be cleared first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    // A default theme record sets the starting colours, font and row height.
    applytheme(theme{});
}

UserList* Tnicklistbox::members() const {
    return m_chat ? m_chat->nicklist.get() : nullptr;
}

void Tnicklistbox::applytheme(const theme& t) {
    // Listed in NicklistColours field order, which this brace initialisation relies on.
    m_colours = {
        colourFromTheme(t.nicklistbackcolor),       colourFromTheme(t.nicklistselectbackcolor),
        colourFromTheme(t.nicklistselecttextcolor), colourFromTheme(t.nicklistopbackcolor),
        colourFromTheme(t.nicklistoptextcolor),     colourFromTheme(t.nicklistvoicebackcolor),
        colourFromTheme(t.nicklistvoicetextcolor),  colourFromTheme(t.nicklistslimebackcolor),
        colourFromTheme(t.nicklistslimetextcolor),  colourFromTheme(t.nicklistmetextcolor)};
    QFont listFont(t.nicklistfont);
    listFont.setPointSize(qBound(1, t.nicklistfontsize, MaxFontSize));
    setFont(listFont);
    viewport()->setFont(listFont);
    // The row height is one text line plus 4 pixels: a 13-pixel line gives 17.
    m_rowheight = QFontMetrics(listFont).size(Qt::TextSingleLine, QStringLiteral("A")).height() + 4;
    updaterange();
    viewport()->update();
}

qsizetype Tnicklistbox::rowAt(QPoint point) const {
    const UserList* list = members();
    if (!list || point.y() < 0) return -1;
    // The top row is the scrollbar value: with value 10, y 40 and row height 17 the row is 10 + 2
    // = 12; rows past the last member give -1.
    const qsizetype row = verticalScrollBar()->value() + point.y() / m_rowheight;
    return row < list->count() ? row : -1;
}

QRect Tnicklistbox::rowRect(qsizetype row) const {
    return QRect(0, int(row - verticalScrollBar()->value()) * m_rowheight, viewport()->width(),
                 m_rowheight);
}

void Tnicklistbox::membersChanged() {
    // A hidden list is brought up to date when it shows.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    updaterange();
    viewport()->update();
}

void Tnicklistbox::updaterange() {
    m_stale = false;
    const UserList* list = members();
    const qsizetype count = list ? list->count() : 0;
    // page is the number of whole rows that fit, at least 1; with 30 members and 10 rows showing,
    // the range is 0..20, so the last page ends on the last member.
    const int page = qMax(1, viewport()->height() / m_rowheight);
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, int(qMax<qsizetype>(0, count - page)));
}

void Tnicklistbox::showEvent(QShowEvent* event) {
    if (m_stale) updaterange();
    QAbstractScrollArea::showEvent(event);
}

void Tnicklistbox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updaterange();
}

void Tnicklistbox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(m_colours.back));
    const UserList* list = members();
    if (!list) return;
    const QString own = m_ownNick ? m_ownNick() : QString();
    const qsizetype top = verticalScrollBar()->value();
    // One more than the whole rows that fit, so a partly visible bottom row is drawn: height 175
    // and row height 17 give rows top..top+10, capped at the last member.
    const qsizetype last = qMin(list->count() - 1, top + viewport()->height() / m_rowheight);
    for (qsizetype row = top; row <= last; ++row) {
        const Member* member = list->memberAt(row);
        const QRect rect = rowRect(row);
        // Selected rows keep selectText even for the own nick.
        QRgb text = m_colours.selectText;
        if (member->selected) {
            painter.fillRect(rect, QColor(m_colours.selectBack));
        } else {
            const ClassColours& colours = ByClass[int(member->cls) - int(MemberClass::Operator)];
            painter.fillRect(rect, QColor(m_colours.*colours.back));
            text = asciiEqualsIgnoreCase(member->nick, own) ? m_colours.meText
                                                            : m_colours.*colours.text;
        }
        QColor pen(text);
        QFont font = painter.font();
        // Away users are drawn faded and slanted.
        if (member->away) {
            pen.setAlpha(140);
            font.setItalic(true);
        }
        painter.setPen(pen);
        painter.setFont(font);
        painter.drawText(rect.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         member->shownText());
        // The painter's font is read again for the next row, so the italic would carry over
        // without this.
        font.setItalic(false);
        painter.setFont(font);
    }
}

void Tnicklistbox::selectonly(qsizetype first, qsizetype last) {
    UserList* list = members();
    for (qsizetype row = 0; row < list->count(); ++row)
        list->memberAt(row)->selected = row >= first && row <= last;
}

void Tnicklistbox::clickrow(qsizetype row, Qt::KeyboardModifiers modifiers) {
    UserList* list = members();
    if (modifiers & Qt::ShiftModifier) {
        // The anchor is set by plain and Ctrl clicks; Shift selects from it to the clicked row,
        // replacing the selection, or adding to it when Ctrl is also held. If the anchor is unset
        // or past the end, the range is just the clicked row.
        const qsizetype anchor = m_anchor >= 0 && m_anchor < list->count() ? m_anchor : row;
        const qsizetype first = qMin(anchor, row), last = qMax(anchor, row);
        if (modifiers & Qt::ControlModifier) {
            for (qsizetype r = first; r <= last; ++r)
                list->memberAt(r)->selected = true;
        } else {
            selectonly(first, last);
        }
        return;
    }
    m_anchor = row;
    if (modifiers & Qt::ControlModifier) {
        Member* member = list->memberAt(row);
        member->selected = !member->selected;
        return;
    }
    selectonly(row, row);
}

void Tnicklistbox::mousePressEvent(QMouseEvent* event) {
    UserList* list = members();
    if (!list) return;
    if (event->button() == Qt::RightButton) {
        // A right click only asks for the menu when something is selected, and it leaves the
        // selection as it is.
        if (m_menu && !list->selectedmembers().isEmpty())
            m_menu(*m_chat, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const qsizetype row = rowAt(event->position().toPoint());
    // Clicks below the last member change nothing.
    if (row < 0) return;
    clickrow(row, event->modifiers());
    viewport()->update();
}

void Tnicklistbox::mouseDoubleClickEvent(QMouseEvent*) {}

} // namespace zephlin
