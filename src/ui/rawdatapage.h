#pragma once

#include "extras/rawdata.h"

#include <QWidget>

class QLineEdit;
class QTextEdit;
class QToolButton;

namespace zephlin {

// The "Raw Data" page: the traffic as it goes, the log toggle and a line
// for typing raw protocol lines.
class RawDataPage : public QWidget, public RawDataView {
    Q_OBJECT
public:
    explicit RawDataPage(QWidget* parent = nullptr);
    void attach(RawDataFacility* facility);
    void setInputEnabled(bool enabled);

    void appendRawLine(const QString& text, bool bold) override;
    void clearRawText() override;
    void setLogToggle(bool on) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submitInput();

    RawDataFacility* m_facility = nullptr;
    QTextEdit* m_rawtext = nullptr;
    QToolButton* m_show = nullptr;
    QToolButton* m_log = nullptr;
    QLineEdit* m_rawinput = nullptr;
};

} // namespace zephlin
