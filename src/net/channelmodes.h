#pragma once

#include "chats/userlist.h"

#include <QString>
#include <optional>
#include <vector>

namespace zephlin {

// One change of a MODE line: letter, sign and its parameter (maybe empty).
struct ModeChange {
    QChar letter;
    QChar sign;
    QString param;
    bool operator==(const ModeChange&) const = default;
};

// Which mode letters take a parameter and which rank prefixes the server
// uses, as its 005 PREFIX and CHANMODES say; RFC defaults until then.
class ChannelModeRules {
public:
    // "(qaohv)~&@%+"; false when the value is not of that shape.
    bool setPrefix(const QString& value);
    // "beI,k,l,imnpst".
    bool setChanModes(const QString& value);
    // "@+": the prefixes a message target may carry to reach only those ranks.
    void setStatusMsg(const QString& value) { m_statusMsg = value; }
    void reset() { *this = ChannelModeRules(); }

    bool takesParam(QChar letter, bool adding) const;
    // The class a rank mode letter gives (o, v, and q, a, h where used).
    std::optional<MemberClass> classForMode(QChar letter) const;
    MemberPrefixes memberPrefixes() const;
    // The rank prefixes allowed before a channel name in a message target:
    // STATUSMSG when the server sent it, else those of PREFIX.
    const QString& statusPrefixes() const {
        return m_statusMsg.isEmpty() ? m_prefixChars : m_statusMsg;
    }
    // The mode letter of a rank prefix ("@" gives "o"), or a null QChar.
    QChar modeForPrefix(QChar prefix) const;

private:
    QString m_prefixModes = QStringLiteral("ov");
    QString m_prefixChars = QStringLiteral("@+");
    QString m_listModes = QStringLiteral("b");
    QString m_alwaysParam = QStringLiteral("k");
    QString m_paramWhenSet = QStringLiteral("l");
    QString m_statusMsg;
};

// The changes of a MODE line: the mode letters of its first word, each with
// the next parameter when its letter takes one.
std::vector<ModeChange> parseModeList(const QStringList& words, const ChannelModeRules& rules);

} // namespace zephlin
