#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeView;

namespace zephlin {

class ChannelList;

// The "Public Chat" page: the channel list with its tool bar `chtoolbar`,
// the gauge `channelguage` and the view `channellist`.
class ChannelListPage : public QWidget {
    Q_OBJECT
public:
    explicit ChannelListPage(QWidget* parent = nullptr);
    void attach(ChannelList* list);
    // chtoolbar, ToolButton8 and smutcheck while logged in.
    void setConnected(bool connected);

private:
    QToolButton* addButton(const QString& name, const QString& caption, bool checkable);
    void buildFilters();
    void pushFilter();
    void showState();
    void showProgress();
    void showShortList(bool on);
    int selectedRow() const;

    ChannelList* m_list = nullptr;
    QToolBar* m_toolbar = nullptr;        // chtoolbar
    QToolButton* m_get = nullptr;         // ToolButton8
    QToolButton* m_shortList = nullptr;   // ToolButton20
    QToolButton* m_addFavorite = nullptr; // ToolButton12
    QToolButton* m_refilter = nullptr;    // ToolButton10
    QToolButton* m_smut = nullptr;        // smutcheck
    QToolButton* m_join = nullptr;        // ToolButton21
    QToolButton* m_special = nullptr;     // ToolButton41
    QCheckBox* m_useKeyword = nullptr;    // CheckBox7
    QLineEdit* m_keyword = nullptr;       // Edit1
    QSpinBox* m_min = nullptr;            // SpinEdit1
    QSpinBox* m_max = nullptr;            // SpinEdit3
    QProgressBar* m_gauge = nullptr;      // channelguage
    QTreeView* m_view = nullptr;          // channellist
};

} // namespace zephlin
