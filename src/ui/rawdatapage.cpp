#include "ui/rawdatapage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
QToolButton* toggle(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setCheckable(true);
    return button;
}
} // namespace

RawDataPage::RawDataPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rawdatapage"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_show = toggle(QStringLiteral("rawbuttonshow"), QStringLiteral("Show Raw Data"), this);
    m_log = toggle(QStringLiteral("rawbuttonlog"), QStringLiteral("Log Raw Data to File"), this);
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("rawbuttonclear"));
    clear->setText(QStringLiteral("Clear"));
    buttons->addWidget(m_show);
    buttons->addWidget(m_log);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_rawtext = new QTextEdit(this);
    m_rawtext->setObjectName(QStringLiteral("rawtext"));
    m_rawtext->setReadOnly(true);
    m_rawtext->setLineWrapMode(QTextEdit::WidgetWidth);
    m_rawtext->document()->setMaximumBlockCount(20000);
    layout->addWidget(m_rawtext, 1);

    m_rawinput = new QLineEdit(this);
    m_rawinput->setObjectName(QStringLiteral("rawinput"));
    m_rawinput->setMaxLength(RawDataFacility::MaxInputLength);
    m_rawinput->setEnabled(false);
    m_rawinput->installEventFilter(this);
    layout->addWidget(m_rawinput);

    connect(clear, &QToolButton::clicked, m_rawtext, &QTextEdit::clear);
    connect(m_show, &QToolButton::toggled, this, [this](bool on) {
        if (m_facility)
            m_facility->setShown(on);
    });
    connect(m_log, &QToolButton::toggled, this, [this](bool on) {
        if (!m_facility)
            return;
        if (!on) {
            m_facility->stopRawLog();
        } else if (!m_facility->startRawLog()) {
            setLogToggle(false);
        }
    });
    connect(m_rawinput, &QLineEdit::returnPressed, this, &RawDataPage::submitInput);
}

void RawDataPage::attach(RawDataFacility* facility) {
    m_facility = facility;
    facility->setView(this);
    facility->setShown(m_show->isChecked());
}

void RawDataPage::setInputEnabled(bool enabled) { m_rawinput->setEnabled(enabled); }

void RawDataPage::appendRawLine(const QString& text, bool bold) {
    QScrollBar* bar = m_rawtext->verticalScrollBar();
    // A reader who scrolled back keeps their place.
    const bool follow = bar->maximum() - bar->value() <= m_rawtext->viewport()->height();
    const int kept = bar->value();
    QTextCursor cursor(m_rawtext->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    if (!m_rawtext->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    bar->setValue(follow ? bar->maximum() : kept);
}

void RawDataPage::clearRawText() { m_rawtext->clear(); }

void RawDataPage::setLogToggle(bool on) {
    const QSignalBlocker block(m_log);
    m_log->setChecked(on);
}

void RawDataPage::submitInput() {
    if (m_facility && m_facility->submitRawInput(m_rawinput->text()))
        m_rawinput->clear();
}

bool RawDataPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_rawinput || event->type() != QEvent::KeyPress || !m_facility)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) {
        if (const std::optional<QString> entry = m_facility->history().up())
            m_rawinput->setText(*entry);
        return true;
    }
    if (key == Qt::Key_Down) {
        m_rawinput->setText(m_facility->history().down());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zephlin
