#include "ui/miscpage.h"

#include "extras/weblinks.h"
#include "settings/settings.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

MiscPage::MiscPage(BrowserSettings& settings, WebLinks& links, const QString& programFolder,
                   QWidget* parent)
    : QWidget(parent), m_settings(settings), m_links(links), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("miscpage"));
    m_choose = [this](const QString& folder, std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(this, QStringLiteral("Find"), folder);
        dialog->setObjectName(QStringLiteral("findbrowser"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, std::move(chosen));
        dialog->open();
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildBrowserBox());
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("ToolButton78"));
    help->setText(QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [this] { m_links.openHelp(); });
    layout->addWidget(help);
    layout->addStretch(1);
}

QWidget* MiscPage::buildBrowserBox() {
    auto* box = new QGroupBox(QStringLiteral("Web Browser:"), this);
    auto* layout = new QVBoxLayout(box);
    m_default = new QRadioButton(QStringLiteral("Use Default Browser"), box);
    m_default->setObjectName(QStringLiteral("RadioButton10"));
    m_instead = new QRadioButton(QStringLiteral("Use this Instead..."), box);
    m_instead->setObjectName(QStringLiteral("RadioButton9"));
    layout->addWidget(m_default);
    layout->addWidget(m_instead);
    auto* row = new QHBoxLayout;
    m_path = new QLineEdit(box);
    m_path->setObjectName(QStringLiteral("Edit21"));
    auto* find = new QPushButton(QStringLiteral("Find"), box);
    find->setObjectName(QStringLiteral("Button1"));
    row->addWidget(m_path, 1);
    row->addWidget(find);
    layout->addLayout(row);
    showChoice();
    connect(m_instead, &QRadioButton::toggled, this, [this](bool on) {
        m_settings.browseroverride = on;
        showChoice();
    });
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_settings.browseroverride) m_settings.browserpath = text;
    });
    connect(find, &QPushButton::clicked, this, &MiscPage::findBrowser);
    return box;
}

// The box shows the program links go to: the default's is not edited.
void MiscPage::showChoice() {
    const bool instead = m_settings.browseroverride;
    (instead ? m_instead : m_default)->setChecked(true);
    m_path->setText(instead ? m_settings.browserpath : WebLinks::defaultBrowserPath());
    m_path->setReadOnly(!instead);
}

void MiscPage::findBrowser() {
    m_choose(m_programFolder, [this, alive = QPointer<MiscPage>(this)](const QString& path) {
        if (!alive || path.isEmpty()) return;
        m_settings.browserpath = path;
        m_settings.browseroverride = true;
        showChoice();
    });
}

} // namespace zephlin
