#include "ui/mainwindow.h"

#include "ui/banlistdialog.h"
#include "ui/connectionpage.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zephlin {

const QStringList MainWindow::HeaderRows = {QStringLiteral("Settings"),
                                            QStringLiteral("Public Chat"),
                                            QStringLiteral("Private Chat"),
                                            QStringLiteral("DCC Chat"), QStringLiteral("Files")};

namespace {
const QStringList HeaderPanelNames = {QStringLiteral("settingspanel"),
                                      QStringLiteral("channelpanel"),
                                      QStringLiteral("privatechatpanel"),
                                      QStringLiteral("dccchatpanel"), QStringLiteral("filepanel")};

QWidget* placeholderPage(const QString& name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(caption, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}
} // namespace

MainWindow::MainWindow(Settings& settings, ServerList& servers, QWidget* parent)
    : QMainWindow(parent), m_settings(settings) {
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("ZephlinIRC v2.02"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* splitter = new QSplitter(central);
    m_picker = new QListWidget(splitter);
    m_picker->setObjectName(QStringLiteral("picker"));
    m_picker->setMinimumWidth(120);
    m_pages = new QStackedWidget(splitter);
    m_pages->setObjectName(QStringLiteral("masterpanel"));
    m_connectionPage = new ConnectionPage(settings, servers, m_pages);
    m_pages->addWidget(m_connectionPage);
    for (int row = 1; row < HeaderRows.size(); ++row)
        m_pages->addWidget(placeholderPage(HeaderPanelNames[row], HeaderRows[row]));
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    auto* statusRow = new QHBoxLayout;
    m_statuslist = new QComboBox(central);
    m_statuslist->setObjectName(QStringLiteral("statuslist"));
    m_statuslist->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_panel6 = new QLabel(central);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    statusRow->addWidget(m_statuslist, 1);
    statusRow->addWidget(m_panel6);
    outer->addLayout(statusRow);
    setCentralWidget(central);
    buildPicker();
    resize(900, 600);
}

void MainWindow::attach(ServerConnection* connection) {
    m_connectionPage->attach(connection, this);
}

void MainWindow::attachRawData(RawDataFacility* facility) {
    m_connectionPage->attachRawData(facility);
}

void MainWindow::buildPicker() {
    m_picker->addItems(HeaderRows);
    connect(m_picker, &QListWidget::currentRowChanged, this, &MainWindow::showHeaderPage);
    m_picker->setCurrentRow(0);
}

void MainWindow::showHeaderPage(int row) {
    if (row >= 0 && row < m_pages->count())
        m_pages->setCurrentIndex(row);
}

void MainWindow::setStatus(const QString& text) {
    m_statuslist->addItem(text);
    m_statuslist->setCurrentIndex(m_statuslist->count() - 1);
}

void MainWindow::showMessage(MessageKind kind, const QString& text) {
    if (kind == MessageKind::Warning)
        QMessageBox::warning(this, windowTitle(), text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

bool MainWindow::askYesNo(const QString& question) {
    return QMessageBox::question(this, windowTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    m_connectionPage->setConnectButtons(connectEnabled, disconnectEnabled);
}

void MainWindow::showNicknamePanel(const QString& text) { m_panel6->setText(text); }

void MainWindow::appendServerMessage(const QString& text) {
    m_connectionPage->appendServerMessage(text);
}

void MainWindow::clearServerMessages() { m_connectionPage->clearServerMessages(); }

void MainWindow::setRawInputEnabled(bool enabled) {
    m_connectionPage->setRawInputEnabled(enabled);
}

void MainWindow::setChannelListEnabled(bool) {
    // The channel-list tool bar comes with the channel list page.
}

void MainWindow::selectPickerTop() { m_picker->setCurrentRow(0); }

QString MainWindow::promptText(const QString& caption) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(caption);
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    dialog.exec();
    return dialog.textValue().trimmed();
}

bool MainWindow::openFile(const QString& path) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainWindow::clearStatus() { m_statuslist->clear(); }

QStringList MainWindow::showBanList(const QString& caption, const QString& channel,
                                    const QStringList& masks) {
    BanListDialog dialog(caption, channel, masks, this);
    return dialog.exec() == QDialog::Accepted ? dialog.markedMasks() : QStringList();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        m_closing = true;
        if (m_closeHandler)
            m_closeHandler();
    }
    event->accept();
}

} // namespace zephlin
