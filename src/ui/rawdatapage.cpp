/*
 * Builds the page that shows raw protocol traffic and takes typed raw lines, acting as the view
 * that a RawDataFacility writes into. The constructor lays out the Show, Log and Clear buttons, a
 * chat text view capped at LinesKept lines and an input line that starts disabled. attach() must
 * then link a facility, which gets this page as its view along with the current Show state. Until
 * then the Show and Log toggles, submission and the history keys do nothing. The facility pushes
 * lines in through appendRawLine(), clears them and resets the log button, while the page passes
 * toggles, submitted text and Up/Down history requests back to it.
 */
#include "ui/rawdatapage.h"

#include "ui/chattext/tchattext.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// Makes a named, checkable tool button; its toggled signal is what the page's lambdas react to.
QToolButton* toggle(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setCheckable(true);
    return button;
}

// Received lines regular, sent lines bold, in the program's font.
ChatLook rawlook() {
    ChatLook look;
    // All three styles start as the same regular 9-point black line in the application font; only
    // StyleYou is then made bold.
    const LineStyle plain{QApplication::font().family(), 9, qRgb(0, 0, 0)};
    look.styles = {plain, plain, plain};
    look.styles[StyleYou].bold = true;
    return look;
}

// Control bytes are shown as their pictures, not taken as text codes.
QString visible(const QString& text) {
    QString shown = text;
    // Each character below 0x20 maps to its symbol in the Unicode Control Pictures block, e.g. tab
    // 0x09 becomes U+2409; characters from 0x20 up are left alone.
    for (QChar& c : shown)
        if (c.unicode() < 0x20) c = QChar(0x2400 + c.unicode());
    return shown;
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

    // The chat text view keeps the cost of a line flat however many are kept.
    m_rawtext = new Tchattext(this);
    m_rawtext->setObjectName(QStringLiteral("rawtext"));
    m_rawtext->applylook(rawlook());
    m_rawtext->setmaxlines(LinesKept);
    layout->addWidget(m_rawtext, 1);

    m_rawinput = new QLineEdit(this);
    m_rawinput->setObjectName(QStringLiteral("rawinput"));
    m_rawinput->setMaxLength(RawDataFacility::MaxInputLength);
    // Stays disabled until setInputEnabled(true); the event filter sees Up and Down before the
    // line edit does.
    m_rawinput->setEnabled(false);
    m_rawinput->installEventFilter(this);
    layout->addWidget(m_rawinput);

    connect(clear, &QToolButton::clicked, m_rawtext, &Tchattext::clear);
    // Either toggle can be clicked before attach(), so each lambda checks for a facility first.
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

// facility is used without a null check, and it gets the button's current Show state at once so
// the two agree from the start.
void RawDataPage::attach(RawDataFacility* facility) {
    m_facility = facility;
    facility->setView(this);
    facility->setShown(m_show->isChecked());
}

void RawDataPage::setInputEnabled(bool enabled) { m_rawinput->setEnabled(enabled); }

void RawDataPage::appendRawLine(const QString& text, bool bold) {
    // A reader who scrolled back keeps their place; the view follows otherwise.
    m_rawtext->addline(bold ? StyleYou : StyleOther, visible(text));
}

void RawDataPage::clearRawText() { m_rawtext->clear(); }

// With m_log's signals blocked, the facility can set the button without its toggled lambda
// starting or stopping the log again.
void RawDataPage::setLogToggle(bool on) {
    const QSignalBlocker block(m_log);
    m_log->setChecked(on);
}

void RawDataPage::submitInput() {
    // The text is cleared only when the facility accepts it, so rejected input stays in the line
    // for editing.
    if (m_facility && m_facility->submitRawInput(m_rawinput->text()))
        m_rawinput->clear();
}

bool RawDataPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the input line with a facility attached are handled here; everything
    // else goes to the default filter.
    if (watched != m_rawinput || event->type() != QEvent::KeyPress || !m_facility)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) {
        // When up() has nothing, the text stays as it is, but returning true still keeps the key
        // from reaching the line edit.
        if (const std::optional<QString> entry = m_facility->history().up())
            m_rawinput->setText(*entry);
        return true;
    }
    if (key == Qt::Key_Down) {
        // down() always yields a string, which replaces the line's text.
        m_rawinput->setText(m_facility->history().down());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zephlin
