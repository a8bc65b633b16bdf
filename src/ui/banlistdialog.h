#pragma once

#include <QDialog>

class QListWidget;

namespace zephlin {

// banwindow: a channel's bans; the user marks the ones to lift.
class BanListDialog : public QDialog {
    Q_OBJECT
public:
    BanListDialog(const QString& caption, const QString& channel, const QStringList& masks,
                  QWidget* parent = nullptr);
    QStringList markedMasks() const;

private:
    QListWidget* m_masks = nullptr;
};

} // namespace zephlin
