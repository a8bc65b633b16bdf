/*
 * Keeps a server's channel-mode rules, starting from RFC defaults and replaced by its 005 PREFIX
 * and CHANMODES values, and uses them to split MODE lines into single changes. A setter that
 * rejects a value leaves the old rules in place; takesParam drives parseModeList, and the prefix
 * strings give each member prefix its rank class.
 */
#include "net/channelmodes.h"

namespace zephlin {

bool ChannelModeRules::setPrefix(const QString& value) {
    const qsizetype close = value.indexOf(u')');
    if (!value.startsWith(u'(') || close < 0)
        return false;
    // "(qaohv)~&@%+" gives modes "qaohv" and chars "~&@%+"; the two must pair up one to one.
    const QString modes = value.mid(1, close - 1);
    const QString chars = value.mid(close + 1);
    if (modes.size() != chars.size())
        return false;
    m_prefixModes = modes;
    m_prefixChars = chars;
    return true;
}

bool ChannelModeRules::setChanModes(const QString& value) {
    const QStringList types = value.split(u',');
    if (types.size() < 3)
        return false;
    // Groups past the third are not kept, so their letters take no parameter.
    m_listModes = types[0];
    m_alwaysParam = types[1];
    m_paramWhenSet = types[2];
    return true;
}

bool ChannelModeRules::takesParam(QChar letter, bool adding) const {
    return m_prefixModes.contains(letter) || m_listModes.contains(letter) ||
           m_alwaysParam.contains(letter) || (adding && m_paramWhenSet.contains(letter));
}

std::optional<MemberClass> ChannelModeRules::classForMode(QChar letter) const {
    const qsizetype at = m_prefixModes.indexOf(letter);
    if (at < 0)
        return std::nullopt;
    // Ranks down to operator count as operators; those below as voiced.
    qsizetype op = m_prefixModes.indexOf(u'o');
    // With "qaohv", o sits at 2, so q, a and o are operators and h and v voiced; with no o, only
    // the first rank counts as operator.
    if (op < 0)
        op = 0;
    return at <= op ? MemberClass::Operator : MemberClass::Voiced;
}

MemberPrefixes ChannelModeRules::memberPrefixes() const {
    MemberPrefixes prefixes;
    prefixes.prefixes = m_prefixChars;
    prefixes.classes.clear();
    for (QChar mode : m_prefixModes)
        prefixes.classes += QChar(char(*classForMode(mode)));
    return prefixes;
}

QChar ChannelModeRules::modeForPrefix(QChar prefix) const {
    const qsizetype at = m_prefixChars.indexOf(prefix);
    return at < 0 ? QChar() : m_prefixModes.at(at);
}

std::vector<ModeChange> parseModeList(const QStringList& words, const ChannelModeRules& rules) {
    std::vector<ModeChange> changes;
    if (words.isEmpty())
        return changes;
    qsizetype nextParam = 1;
    QChar sign = u'+';
    // {"+o-v", "ann", "bob"} gives +o ann and -v bob; a letter whose parameter is missing keeps an
    // empty one, and "-l" takes none under the default rules.
    for (QChar c : words.first()) {
        if (c == u'+' || c == u'-') {
            sign = c;
            continue;
        }
        ModeChange change{c, sign, QString()};
        if (rules.takesParam(c, sign == u'+') && nextParam < words.size())
            change.param = words[nextParam++];
        changes.push_back(change);
    }
    return changes;
}

} // namespace zephlin
