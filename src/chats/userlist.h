#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zephlin {

// Class letters of the entries; they also sort operators first.
enum class MemberClass : char { Operator = 'a', Voiced = 'b', Other = 'c' };

struct Member {
    QString nick; // as the server spelled it
    MemberClass cls = MemberClass::Other;
    bool selected = false;
    bool away = false; // as away-notify reports it
    // Where the entry stands; a rename keeps it.
    QString sortKey;
    quint64 seq = 0;

    QString entryText() const { return QChar(char(cls)) + nick; }
    // "@nick", "+nick" or "nick".
    QString shownText() const;
};

// The NAMES prefixes and the class each gives.
struct MemberPrefixes {
    QString prefixes = QStringLiteral("@+");
    QString classes = QStringLiteral("ab");
    std::optional<MemberClass> classOf(QChar prefix) const;
};

// A channel's members, operators then voiced then the rest, each group in
// order of the entry text case-folded and then exact, the same in every
// locale. Rows are found without walking the list.
class UserList {
public:
    UserList();
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // One NAMES reply. Returns the class of ownNick when it was among them.
    std::optional<MemberClass> fillmembers(const QStringList& names, const QString& ownNick,
                                           const MemberPrefixes& prefixes = {});
    bool addmember(const QString& nick);
    bool removemember(const QString& nick);
    bool renamemember(const QString& oldNick, const QString& newNick);
    bool setclass(const QString& nick, MemberClass cls);
    // False when the nick is not here or the mark was already so.
    bool setaway(const QString& nick, bool away);
    void clear();

    qsizetype count() const { return qsizetype(m_byNick.size()); }
    const Member* find(const QString& nick) const;
    Member* memberAt(qsizetype row);
    const Member* memberAt(qsizetype row) const;
    qsizetype rowOf(const QString& nick) const;
    QStringList selectedmembers() const;
    QStringList entries() const; // in row order, for tests and dumps

private:
    struct Block {
        std::vector<Member*> members;
    };
    Member* insert(const QString& nick, const QString& lowerNick, MemberClass cls);
    // Puts a member that is already in the nick map into its block.
    Member* place(Member* member, const QString& nick, MemberClass cls);
    void erase(Member* member);
    std::size_t blockFor(const Member& member) const;
    void refreshStarts() const;

    // Keyed by the lower-cased nick; nodes keep their address.
    std::unordered_map<QString, Member> m_byNick;
    std::vector<Block> m_blocks;
    mutable std::vector<qsizetype> m_starts;
    mutable bool m_startsDirty = true;
    quint64 m_nextSeq = 0;
};

} // namespace zephlin
