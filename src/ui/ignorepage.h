#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace zephlin {

class IgnoreList;

// The "Ignore" settings tab: the ignore list, its default time and the
// flood protection switch. The controls edit the list's own settings.
class IgnorePage : public QWidget {
    Q_OBJECT
public:
    explicit IgnorePage(QWidget* parent = nullptr);
    void attach(IgnoreList* list);

    QTreeWidget* ignorelistview() const { return m_ignorelistview; }

private:
    QWidget* buildFloodBox();
    void refresh();
    void deleteSelected();
    void deleteAll();

    IgnoreList* m_list = nullptr;
    QTreeWidget* m_ignorelistview = nullptr;
    QPushButton* m_delete = nullptr;    // Button10
    QPushButton* m_deleteAll = nullptr; // Button4
    QComboBox* m_defaultTime = nullptr; // ComboBox1
    QCheckBox* m_floodOn = nullptr;     // CheckBox3
    QSpinBox* m_floodLines = nullptr;   // SpinEdit2
};

} // namespace zephlin
