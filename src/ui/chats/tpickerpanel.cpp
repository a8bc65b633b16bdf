/*
 * Draws the chat registry's rows, headers and chats alike, as fixed-height rows starting at the
 * registry's picker top, each with an icon and an elided caption, over a flat colour or a cached
 * poster image. Row states such as selected, tiled, hovered and unread live in the registry's
 * items; the panel only reads them when painting. Pointer movement sets the hovered row in the
 * registry and emits tiledRowHovered, while clicks select, tile or ctrl-click a row and the wheel
 * scrolls the picker. With no registry set, painting stops after the background and clicks, moves
 * and wheel turns change nothing.
 */
#include "ui/chats/tpickerpanel.h"

#include "chats/chatregistry.h"
#include "extras/poster.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace zephlin {

namespace {
constexpr int IconSize = 16;
constexpr int RightLimit = 8; // the pointer counts up to the width minus this
// The left edge of the hover band: chat rows count from x 15, headers from x 2.
constexpr int ChatLeftLimit = 15;
constexpr int HeaderLeftLimit = 2;

// Headers use a standard style pixmap; chats get their glyph drawn in white on a rounded square of
// the given colour.
struct KindIcon {
    int kind;
    QStyle::StandardPixmap standard; // for headers
    const char* glyph;               // drawn for chats
    QRgb colour;
};
const KindIcon Icons[] = {
    {KindSettings, QStyle::SP_ComputerIcon, nullptr, 0},
    {KindPublicHeader, QStyle::SP_DirOpenIcon, nullptr, 0},
    {KindPrivateHeader, QStyle::SP_DirOpenIcon, nullptr, 0},
    {KindDccHeader, QStyle::SP_DirLinkIcon, nullptr, 0},
    {KindFilesHeader, QStyle::SP_DriveHDIcon, nullptr, 0},
    {KindChannel, QStyle::SP_CustomBase, "#", qRgb(40, 100, 170)},
    {KindPrivate, QStyle::SP_CustomBase, "@", qRgb(40, 140, 70)},
    {KindDcc, QStyle::SP_CustomBase, "D", qRgb(170, 90, 30)},
};

QPixmap drawnicon(const KindIcon& icon, qreal ratio) {
    // The pixmap has enough device pixels for the ratio to stay sharp: at ratio 2 it is 32x32
    // pixels drawn as 16x16.
    QPixmap pixmap(QSize(IconSize, IconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(icon.colour));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, IconSize - 2, IconSize - 2), 3, 3);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, QLatin1String(icon.glyph));
    return pixmap;
}

QPixmap iconfor(int kind, const QWidget* widget) {
    for (const KindIcon& icon : Icons) {
        if (icon.kind != kind) continue;
        // Chat icons are painted anew on each call; a kind not in the table gives a null pixmap,
        // which draws nothing.
        if (icon.glyph) return drawnicon(icon, widget->devicePixelRatioF());
        return widget->style()->standardIcon(icon.standard, nullptr, widget).pixmap(IconSize);
    }
    return QPixmap();
}
} // namespace

TPickerpanel::TPickerpanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picker"));
    setMouseTracking(true);
    // paintbackground covers each exposed rect, so the panel need not be cleared first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPalette palette = QApplication::palette();
    m_colours = {palette.color(QPalette::Base),
                 palette.color(QPalette::Text),
                 palette.color(QPalette::Highlight),
                 palette.color(QPalette::HighlightedText),
                 QColor(255, 236, 170),
                 QColor(0, 0, 0)};
    resize(120, 300);
}

void TPickerpanel::setRegistry(ChatRegistry* chats) {
    m_chats = chats;
    update();
}

void TPickerpanel::setColours(const PickerColours& colours) {
    m_colours = colours;
    update();
}

void TPickerpanel::setPoster(const Poster* poster) {
    m_poster = poster;
    posterChanged();
}

void TPickerpanel::posterChanged() {
    // An empty cache fails the size check in paintbackground, so the next paint rebuilds it.
    m_background = QImage();
    update();
}

void TPickerpanel::paintbackground(QPainter& painter, const QRect& area) {
    if (!m_poster || !m_poster->loaded()) {
        painter.fillRect(area, m_colours.back);
        return;
    }
    // Rebuilt only when the panel size or the poster's generation has changed; only the exposed
    // part of the cached image is drawn.
    if (m_background.size() != size() || m_backgroundGeneration != m_poster->generation()) {
        m_background = m_poster->buildPickerBackground(width(), height());
        m_backgroundGeneration = m_poster->generation();
    }
    painter.drawImage(area.topLeft(), m_background, area);
}

int TPickerpanel::visibleRows() const {
    // Rounded, so a last row that is at least half shown counts: a height of 2.5 rows gives 3.
    return int(std::lround(double(height()) / RowHeight));
}

qsizetype TPickerpanel::rowAt(QPoint point) const {
    if (!m_chats || point.y() < 0) return -1;
    // Rows count from the registry's picker top; points below the last row give -1.
    const qsizetype row = m_chats->pickertop() + point.y() / RowHeight;
    return row < m_chats->rowCount() ? row : -1;
}

QRect TPickerpanel::rowRect(qsizetype row) const {
    const int top = m_chats ? m_chats->pickertop() : 0;
    return QRect(0, int(row - top) * RowHeight, width(), RowHeight);
}

void TPickerpanel::scrollUp() {
    if (m_chats) m_chats->scrollPicker(-1, visibleRows());
}

void TPickerpanel::scrollDown() {
    if (m_chats) m_chats->scrollPicker(1, visibleRows());
}

void TPickerpanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintbackground(painter, event->rect());
    if (!m_chats) return;
    // Only the rows that show.
    const qsizetype first = m_chats->pickertop() + event->rect().top() / RowHeight;
    const qsizetype last =
        qMin(m_chats->rowCount() - 1, m_chats->pickertop() + event->rect().bottom() / RowHeight);
    for (qsizetype r = qMax<qsizetype>(first, 0); r <= last; ++r)
        paintrow(painter, *m_chats->row(r), rowRect(r).top());
}

// Raised draws light top and left edges with dark bottom and right ones; sunken swaps them.
void TPickerpanel::paintedge(QPainter& painter, const QRect& rect, bool raised) {
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QRect edge = rect.adjusted(0, 0, -1, -1);
    painter.setPen(raised ? light : dark);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(raised ? dark : light);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}

void TPickerpanel::paintrow(QPainter& painter, const Tpickeritem& row, int y) {
    const QRect rect(0, y, width(), RowHeight);
    QColor text = m_colours.text;
    // Selected wins over tiled, and tiled over hover; selected rows look sunken and hovered ones
    // raised.
    if (row.rowstate == RowSelected) {
        painter.fillRect(rect, m_colours.selectedBack);
        text = m_colours.selectedText;
        paintedge(painter, rect, false);
    } else if (row.isTiled()) {
        painter.fillRect(rect, m_colours.tiledBack);
        text = m_colours.tiledText;
    } else if (row.rowstate == RowHover) {
        paintedge(painter, rect, true);
    }
    const bool header = row.isHeader();
    // A chat's icon and caption sit 8 and 4 pixels further right than a header's, indenting chats
    // under their headers.
    painter.drawPixmap(header ? 5 : 13, y + 3, iconfor(row.kind, this));
    QFont font = this->font();
    // Only chat rows go bold, and only when unread.
    font.setBold(!header && row.unread);
    painter.setFont(font);
    painter.setPen(text);
    const int left = header ? 25 : 29;
    const QRect textRect(QPoint(left, y + 5), QPoint(width() - 3, y + RowHeight));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     fontMetrics().elidedText(row.caption, Qt::ElideRight, textRect.width()));
}

void TPickerpanel::surf(QPoint point) {
    if (!m_chats) return;
    const qsizetype r = rowAt(point);
    const Tpickeritem* item = m_chats->row(r);
    const int leftLimit = item && item->isHeader() ? HeaderLeftLimit : ChatLeftLimit;
    // The pointer hovers a row only inside its band: in a 120-pixel panel a chat row counts for x
    // 15..112, a header from x 2.
    const bool counts = item && point.x() <= width() - RightLimit && point.x() >= leftLimit;
    m_chats->hover(counts ? r : -1);
    // Emits the row only when it is tiled and null otherwise, so a listener can clear an outline
    // it drew.
    emit tiledRowHovered(counts && item->isTiled() ? m_chats->row(r) : nullptr);
}

void TPickerpanel::mouseMoveEvent(QMouseEvent* event) {
    surf(event->position().toPoint());
}

void TPickerpanel::leaveEvent(QEvent*) {
    if (m_chats) m_chats->hover(-1);
    emit tiledRowHovered(nullptr);
}

void TPickerpanel::mousePressEvent(QMouseEvent* event) {
    if (!m_chats) return;
    // A click always comes after the pointer moved there.
    const QPoint point = event->position().toPoint();
    // surf runs first so the hover state matches the click point even if no move event came before
    // it.
    surf(point);
    const qsizetype r = rowAt(point);
    if (r < 0) return;
    // The hover band does not apply here: a click anywhere on a row acts on that row.
    if (event->button() == Qt::RightButton)
        m_chats->tile(r);
    else if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        m_chats->ctrlClick(r);
    else if (event->button() == Qt::LeftButton)
        m_chats->select(r);
}

void TPickerpanel::wheelEvent(QWheelEvent* event) {
    // 120 angle units make one wheel notch; smaller deltas, as some touchpads send, round to 0 and
    // scroll nothing, and turning the wheel up scrolls the picker up.
    const int steps = event->angleDelta().y() / 120;
    if (m_chats && steps != 0) m_chats->scrollPicker(-steps, visibleRows());
}

} // namespace zephlin
