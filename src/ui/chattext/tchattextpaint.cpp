// Painting of the chat text view: everything goes through one back buffer
// shared by all views and reaches the screen in one copy.
#include "ui/chattext/tchattext.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace zephlin {

namespace {
// Keeps one static image for every caller. It grows to the largest device-pixel size asked for so
// far and never shrinks, so each view only ever paints part of it. The size is the logical size
// times the ratio, with 1x1 as the smallest. For example, 400x300 at ratio 1.5 needs 600x450; a
// later request for 500x800 pixels makes a new 600x800 image, and the old pixels are lost. The
// ratio is set on every call, so painters on the image work in logical coordinates.
QImage& sharedsurface(QSize size, qreal ratio) {
    static QImage surface;
    const QSize pixels = (QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1));
    if (surface.width() < pixels.width() || surface.height() < pixels.height())
        surface = QImage(pixels.expandedTo(surface.size()), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    return surface;
}
} // namespace

// refresh() runs before anything is drawn, and the pending-repaint flag is cleared only after it.
// Painting touches only the event rectangle of the shared surface, and then copies that rectangle
// to the screen.
void Tchattext::paintEvent(QPaintEvent* event) {
    refresh();
    m_repaintpending = false;
    const QRect rect = event->rect();
    QImage& surface = sharedsurface(size(), devicePixelRatioF());
    {
        // The block ends this painter before the image is read, so the copy below sees the
        // finished drawing.
        QPainter painter(&surface);
        // With this clip, nothing outside the damaged area is changed, including parts of the
        // shared image that other views last drew.
        painter.setClipRect(rect);
        paintbackground(painter, rect);
        paintruns(painter, rect);
    }
    QPainter screen(this);
    const qreal ratio = surface.devicePixelRatio();
    // The source rectangle is in device pixels while the target is logical. For example, rect
    // (10,20 100x50) at ratio 2 reads (20,40 200x100) from the image.
    screen.drawImage(rect, surface,
                     QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
}

// There are three cases: with no tile image, the plain back colour is used; with stretching, the
// tile is scaled to the text area; otherwise the tile is repeated.
void Tchattext::paintbackground(QPainter& painter, const QRect& rect) {
    const ChatLook& look = m_model->look();
    if (m_tile.isNull()) {
        painter.fillRect(rect, QColor(look.backcolor));
        return;
    }
    if (look.tilestretch) {
        // While the scroll bar is shown, the stretched image stops at its edge; the column under
        // the bar gets the back colour from the fill below.
        const int textwidth = width() - (m_scrollbar->isHidden() ? 0 : ScrollBarWidth);
        const QSize target(qMax(textwidth, 1), qMax(height(), 1));
        // The scaled copy is cached and rebuilt only after a resize or when the target size has
        // changed.
        if (m_resized || m_stretched.size() != target)
            m_stretched = m_tile.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_resized = false;
        painter.fillRect(rect, QColor(look.backcolor));
        // The same rectangle is read from the stretched image as is drawn, so the image stays
        // fixed to the widget and doesn't move with the damaged area.
        painter.drawPixmap(rect.topLeft(), m_stretched, rect);
        return;
    }
    // The offset keeps the pattern anchored to the widget origin. With a tile 64 wide and rect.x
    // 100, the offset is 36, which is the column of the tile that full-widget tiling would also
    // place at x=100.
    const QPoint offset(rect.x() % m_tile.width(), rect.y() % m_tile.height());
    painter.drawTiledPixmap(rect, m_tile, offset);
}

// Walks the visible rows from the top down. It stops at the first row that starts below the
// rectangle and skips rows that end at or above its top. For example, with rect top 100 a row at y
// 80 and 20 high ends at 100 and is skipped. The break relies on y growing with the row number.
void Tchattext::paintruns(QPainter& painter, const QRect& rect) {
    if (m_visible.empty()) return;
    for (qsizetype row = m_visible.toprow; row <= m_visible.bottomrow; ++row) {
        const int y = m_model->screeny(row, m_visible.toprow);
        // QRect::bottom() is the last pixel inside the rectangle, so bottom()+1 is the first pixel
        // below it.
        if (y >= rect.bottom() + 1) break;
        if (y + m_model->rowheight(row) <= rect.top()) continue;
        const qsizetype line = m_model->row(row).line;
        // The runs of a row go from firstrun up to, but not including, rowend(row).
        for (qsizetype i = m_model->row(row).firstrun; i < m_model->rowend(row); ++i)
            paintrun(painter, i, line, y);
    }
}

// Draws one run in this order: optional background box, text at the baseline (y plus ascent), then
// the selection overlay on top. Runs in the inclusive highlight range take the link colour instead
// of their style colour.
void Tchattext::paintrun(QPainter& painter, qsizetype index, qsizetype line, int y) {
    const tword& word = m_model->run(index);
    if (word.length() == 0) return;
    const RunStyle& style = m_model->styles().style(word.style);
    const QFontMetrics& metrics = m_model->styles().metrics(word.style);
    const QString text = m_model->runtext(index, line);
    if (style.hasback)
        painter.fillRect(QRect(word.x, y, word.width, metrics.height()), QColor(style.background));
    const bool highlighted = index >= m_highlight.firstrun && index <= m_highlight.lastrun;
    painter.setFont(m_model->styles().font(word.style));
    painter.setPen(QColor(highlighted ? m_model->look().linkcolor : style.color));
    painter.drawText(word.x, y + metrics.ascent(), text);
    // Run indexes from anchor to current, both included, are treated as selected.
    if (m_selection.active && index >= m_selection.anchor && index <= m_selection.current)
        paintselected(painter, index, text, y);
}

// By default the whole run is selected. The anchor run starts at the character under anchorx and
// the current run ends at the character under currentx. If both ends fall in one run in reverse
// order they are swapped: for "hello" with anchor at char 3 and current at char 1 the result is
// first 1, last 3, giving "ell".
void Tchattext::paintselected(QPainter& painter, qsizetype index, const QString& text, int y) {
    qsizetype first = 0, last = text.size() - 1;
    if (index == m_selection.anchor) first = charat(*m_model, index, m_selection.anchorx);
    if (index == m_selection.current) last = charat(*m_model, index, m_selection.currentx);
    if (first > last) std::swap(first, last);
    const tword& word = m_model->run(index);
    const QFontMetrics& metrics = m_model->styles().metrics(word.style);
    const QString part = text.sliced(first, last - first + 1);
    // The overlay starts after the advance of the unselected leading characters, so it lines up
    // with the text drawn before it.
    const int x = word.x + metrics.horizontalAdvance(text.first(first));
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(part), metrics.height()),
                     QColor(m_model->look().selectbackcolor));
    painter.setPen(QColor(m_model->look().selectfontcolor));
    painter.drawText(x, y + metrics.ascent(), part);
}

} // namespace zephlin
