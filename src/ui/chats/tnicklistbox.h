#pragma once

#include <functional>
#include <QAbstractScrollArea>
#include <QRgb>

namespace zephlin {

class Tpickeritem;
class UserList;
struct theme;

// Colours of the user list, from the chat's theme.
struct NicklistColours {
    QRgb back = qRgb(255, 255, 255);
    QRgb selectBack = qRgb(0, 0, 128);
    QRgb selectText = qRgb(255, 255, 255);
    QRgb opBack = qRgb(255, 255, 255);
    QRgb opText = qRgb(0, 0, 0);
    QRgb voiceBack = qRgb(255, 255, 255);
    QRgb voiceText = qRgb(0, 0, 0);
    QRgb slimeBack = qRgb(255, 255, 255);
    QRgb slimeText = qRgb(0, 0, 0);
    QRgb meText = qRgb(0, 0, 0);
};

// A channel's user list, drawn by hand from the chat's members: only the
// rows that show are ever looked at.
class Tnicklistbox : public QAbstractScrollArea {
    Q_OBJECT
public:
    using OwnNick = std::function<QString()>;
    // The right click with a selection; the chat popup menu comes later.
    using MenuRequest = std::function<void(Tpickeritem&, QPoint globalPos)>;

    Tnicklistbox(Tpickeritem& chat, OwnNick ownNick, MenuRequest menu, QWidget* parent = nullptr);
    void release() { m_chat = nullptr; }
    void applytheme(const theme& record);
    const NicklistColours& colours() const { return m_colours; }

    int rowheight() const { return m_rowheight; }
    qsizetype rowAt(QPoint viewportPoint) const;
    QRect rowRect(qsizetype row) const;
    // Members came, went or changed.
    void membersChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    UserList* members() const;
    void updaterange();
    void clickrow(qsizetype row, Qt::KeyboardModifiers modifiers);
    void selectonly(qsizetype first, qsizetype last);

    Tpickeritem* m_chat;
    OwnNick m_ownNick;
    MenuRequest m_menu;
    NicklistColours m_colours;
    int m_rowheight = 17;
    qsizetype m_anchor = -1;
    bool m_stale = true;
};

} // namespace zephlin
