#pragma once

#include "chattext/chatlinks.h"
#include "chattext/chattextactions.h"
#include "chattext/chattextmodel.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QScrollBar;

namespace zephlin {

struct LoadedTheme;
struct theme;

// The chat text view: lays out the chat's runs, paints them through one
// shared back buffer, scrolls by rows, highlights links, selects and copies.
class Tchattext : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString plainText READ plaintext)
public:
    static constexpr int ScrollBarWidth = 16;

    // A view with its own text: the Message of the Day and the theme preview.
    explicit Tchattext(QWidget* parent = nullptr, ChatTextActions* actions = nullptr);
    // A view of text kept elsewhere, such as a chat record's; it must outlive the view.
    explicit Tchattext(ChatTextModel& model, QWidget* parent = nullptr,
                       ChatTextActions* actions = nullptr);
    ~Tchattext() override;

    void addline(int style, const QString& text);
    // Lines were added to the model behind the view's back. A hidden view
    // only takes note; it catches up when shown.
    void linesadded();
    // The text kept elsewhere goes away; the view shows nothing from now on.
    void releasemodel();
    // Empties the text and starts following again. A chat page's view asks
    // its owner through clearRequested instead, whose clear comes back here
    // through modelcleared.
    void clear();
    // The text was emptied behind the view's back: forget at once everything
    // that pointed into it and follow again.
    void modelcleared();

    // A theme's look and picture; links act from now on. Its error lines are
    // written into the view in the server style.
    void applytheme(const LoadedTheme& loaded);
    void applylook(const ChatLook& look, const QImage& tile = QImage());
    QString themename() const { return m_themename; }
    // The applied theme as read, for the editor to change and save.
    const theme& themerecord() const;
    QString themeerrors() const { return m_themeerrors; }

    // The theme editor's preview shows the sample conversation after each clear.
    void setpreview(bool preview);
    void setactions(ChatTextActions* actions);
    // A view with its own text keeps at most this many lines (0: all).
    void setmaxlines(qsizetype maxlines) { m_model->setmaxlines(maxlines); }

    // Brings the scroll state up to date now instead of before the next paint.
    void refresh();

    const ChatTextModel& model() const { return *m_model; }
    const VisibleRange& visible() const { return m_visible; }
    bool following() const { return m_following; }
    QScrollBar* scrollbar() const { return m_scrollbar; }
    const ChatLink& link() const { return m_link; }
    QString plaintext() const;

    // The right-click corner, measured from the text area's right edge.
    QRect clearcorner() const;

signals:
    // Right button in the preview: the colour under the pointer.
    void colourSampled(QRgb colour);
    // A right click in the clear corner of a view whose text is kept elsewhere.
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Selection {
        bool active = false;
        qsizetype anchor = -1;
        int anchorx = 0;
        qsizetype current = -1;
        int currentx = 0;
    };
    using LinkAction = void (Tchattext::*)(Qt::MouseButton button);

    void requestsync();
    void catchup();
    void shiftruns(qsizetype runs);
    void sync();
    void setscrollbarshown(bool shown);
    void scrolled(int position);
    void writesample();
    void forgetpointer();
    void sethighlight(const ChatLink& link);
    QRect runsrect(qsizetype first, qsizetype last) const;
    bool actonlink(Qt::MouseButton button);
    void joinlink(Qt::MouseButton button);
    void weblink(Qt::MouseButton button);
    void wavlink(Qt::MouseButton button);
    void nicklink(Qt::MouseButton button);
    void sample(QPoint point);
    void finishselection();

    // Painting, in tchattextpaint.cpp.
    void paintbackground(QPainter& painter, const QRect& rect);
    void paintruns(QPainter& painter, const QRect& rect);
    void paintrun(QPainter& painter, qsizetype index, qsizetype line, int y);
    void paintselected(QPainter& painter, qsizetype index, const QString& text, int y);

    std::unique_ptr<ChatTextModel> m_ownmodel;
    ChatTextModel* m_model = nullptr;
    qsizetype m_rowsseen = 0;
    // The model's counters as last seen.
    quint64 m_clearsseen = 0;
    qint64 m_runsdropped = 0;
    qint64 m_rowsdropped = 0;
    ChatTextActions* m_actions = nullptr;
    QScrollBar* m_scrollbar = nullptr;
    QPixmap m_tile;
    QPixmap m_stretched;
    bool m_resized = true;
    bool m_following = true;
    bool m_syncpending = false;
    bool m_syncposted = false;
    bool m_repaintpending = false;
    bool m_linksenabled = false;
    bool m_preview = false;
    qsizetype m_toprow = 0;
    VisibleRange m_visible;
    QPoint m_pointer{-1, -1};
    ChatLink m_link;
    ChatLink m_highlight;
    Selection m_selection;
    std::unique_ptr<theme> m_theme;
    QString m_themeerrors;
    QString m_themename;
};

} // namespace zephlin
