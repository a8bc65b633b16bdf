#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace zephlin {

class ChatRegistry;
class Poster;
class Tpickeritem;

// Colours of the picker; the poster may change them later.
struct PickerColours {
    QColor back;
    QColor text;
    QColor selectedBack;
    QColor selectedText;
    QColor tiledBack;
    QColor tiledText;
};

// The side panel that draws the picker list row by row and turns the
// mouse into the registry's hover, select, tile and leave.
class TPickerpanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 22;

    explicit TPickerpanel(QWidget* parent = nullptr);
    void setRegistry(ChatRegistry* chats);
    ChatRegistry* registry() const { return m_chats; }
    void setColours(const PickerColours& colours);
    const PickerColours& colours() const { return m_colours; }
    // The poster drawn behind the rows; without one the back colour fills.
    void setPoster(const Poster* poster);
    // The poster changed: its background is built again at the next paint.
    void posterChanged();

    int visibleRows() const;
    // The list row under a point of the panel, or -1.
    qsizetype rowAt(QPoint point) const;
    QRect rowRect(qsizetype row) const;
    // The scroller's two buttons.
    void scrollUp();
    void scrollDown();

signals:
    // The pointer is over this tiled chat, or over none (nullptr).
    void tiledRowHovered(Tpickeritem* row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void surf(QPoint point);
    void paintrow(QPainter& painter, const Tpickeritem& row, int y);
    void paintedge(QPainter& painter, const QRect& rect, bool raised);

    void paintbackground(QPainter& painter, const QRect& area);

    ChatRegistry* m_chats = nullptr;
    PickerColours m_colours;
    const Poster* m_poster = nullptr;
    QImage m_background; // built for the panel's size
    int m_backgroundGeneration = -1;
};

} // namespace zephlin
