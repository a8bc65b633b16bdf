#pragma once

#include "extras/rawdata.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zephlin {

class Tchattext;

// The "Raw Data" page: the traffic as it goes, the log toggle and a line
// for typing raw protocol lines.
class RawDataPage : public QWidget, public RawDataView {
    Q_OBJECT
public:
    // The newest lines kept; older ones go as new ones come.
    static constexpr int LinesKept = 20000;

    explicit RawDataPage(QWidget* parent = nullptr);
    void attach(RawDataFacility* facility);
    void setInputEnabled(bool enabled);

    void appendRawLine(const QString& text, bool bold) override;
    void clearRawText() override;
    void setLogToggle(bool on) override;
    Tchattext* rawtext() const { return m_rawtext; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submitInput();

    RawDataFacility* m_facility = nullptr;
    Tchattext* m_rawtext = nullptr;
    QToolButton* m_show = nullptr;
    QToolButton* m_log = nullptr;
    QLineEdit* m_rawinput = nullptr;
};

} // namespace zephlin
