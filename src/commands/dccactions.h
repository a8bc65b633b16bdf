#pragma once

#include <QByteArray>
#include <QString>

namespace zephlin {

class Tpickeritem;

// What the commands ask of DCC: offers, and text over a DCC chat's
// connections that report themselves connected.
class DccActions {
public:
    virtual ~DccActions() = default;
    virtual void offerFile(const QString& nick, const QString& fileName, const QString& folder) = 0;
    // An offer whose name carries the theme mark; parts without themes ignore it.
    virtual void offerThemeFile(const QString& nick, const QString& fileName,
                                const QString& folder) {
        (void)nick, (void)fileName, (void)folder;
    }
    virtual void offerChat(const QString& nick) = 0;
    virtual void sendToChat(Tpickeritem& chat, const QByteArray& bytes) = 0;
};

} // namespace zephlin
