/*
 * Keeps a channel's members in two structures that have to agree. A hash map keyed by
 * asciiLower(nick) owns each Member, and a list of sorted blocks holds pointers into those map
 * nodes and gives the row order. Additions and removals go through place and erase, which update
 * both structures and mark the cached block start rows stale; memberAt and rowOf rebuild those
 * prefix sums only when needed and then binary-search them. Row order comes from a sort key made
 * of the class letter plus the lowered and exact nick, with an insertion sequence number breaking
 * ties, so each member has exactly one spot.
 */
#include "chats/userlist.h"

#include "core/wiretext.h"

#include <algorithm>

namespace zephlin {

namespace {
// Blocks split past this size, so an insert moves at most this many pointers.
constexpr std::size_t MaxBlock = 512;

// Every search over the blocks uses this strict order: the sort key first, then seq, which place
// sets fresh on each call. Two members therefore never compare equal, and lower_bound lands on one
// exact member.
bool before(const Member* a, const Member* b) {
    const int order = a->sortKey.compare(b->sortKey);
    return order < 0 || (order == 0 && a->seq < b->seq);
}

// The entry text case-folded, a NUL, then the entry text itself: one
// comparison orders by folded text and then exact text.
QString sortKeyFor(MemberClass cls, const QString& nick) {
    const qsizetype size = nick.size();
    // The buffer holds the class letter, the lowered nick, a NUL, the class letter again and the
    // exact nick. For "Bob" that is 2*3+3 = 9 characters, and the ASCII path writes all of them.
    QString key(2 * size + 3, Qt::Uninitialized);
    QChar* out = key.data();
    *out++ = QChar(char(cls));
    // Only A to Z are lowered here. The first character at or above 0x80 abandons the buffer and
    // switches to Qt's case folding below.
    bool ascii = true;
    for (QChar c : nick) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        *out++ = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    }
    if (!ascii) {
        const QString folded = QString(nick).toCaseFolded();
        // This builds the same layout as the fast path, by concatenation, and leaves the
        // preallocated buffer unused.
        return QChar(char(cls)) + folded + QChar(0) + QChar(char(cls)) + nick;
    }
    *out++ = QChar(0);
    *out++ = QChar(char(cls));
    for (QChar c : nick)
        *out++ = c;
    return key;
}
} // namespace

QString Member::shownText() const {
    // Operators and voiced members get their mode sign; every other class shows the bare nick.
    switch (cls) {
    case MemberClass::Operator:
        return QLatin1Char('@') + nick;
    case MemberClass::Voiced:
        return QLatin1Char('+') + nick;
    default:
        return nick;
    }
}

std::optional<MemberClass> MemberPrefixes::classOf(QChar prefix) const {
    // A prefix found in prefixes maps to the letter at the same index in classes. An unknown
    // prefix, or one with no letter at its index, yields nullopt.
    const qsizetype at = prefixes.indexOf(prefix);
    if (at < 0 || at >= classes.size())
        return std::nullopt;
    // The letter is cast to MemberClass without a check.
    return MemberClass(classes[at].toLatin1());
}

UserList::UserList() = default;
UserList::~UserList() = default;

void UserList::clear() {
    m_blocks.clear();
    m_byNick.clear();
    // Marks the cached starts stale so the next row lookup rebuilds them. m_nextSeq is not reset
    // and keeps counting.
    m_startsDirty = true;
}

const Member* UserList::find(const QString& nick) const {
    // Uses the same asciiLower key that inserts use, so spellings that key alike find one member.
    const auto it = m_byNick.find(asciiLower(nick));
    return it == m_byNick.end() ? nullptr : &it->second;
}

std::size_t UserList::blockFor(const Member& member) const {
    // The first block whose last entry does not stand before the member.
    const auto it = std::lower_bound(
        m_blocks.begin(), m_blocks.end(), &member,
        [](const Block& block, const Member* m) { return before(block.members.back(), m); });
    // A member that sorts after every block's last entry belongs at the end of the last block.
    // Callers keep at least one block, because size() - 1 would wrap with none.
    return it == m_blocks.end() ? m_blocks.size() - 1 : std::size_t(it - m_blocks.begin());
}

Member* UserList::insert(const QString& nick, const QString& lowerNick, MemberClass cls) {
    // operator[] default-constructs the map node first and place then fills it. The Member lives
    // in the map, and the blocks hold only its address.
    return place(&m_byNick[lowerNick], nick, cls);
}

Member* UserList::place(Member* member, const QString& nick, MemberClass cls) {
    member->nick = nick;
    member->cls = cls;
    member->sortKey = sortKeyFor(cls, nick);
    // A fresh seq on every placement puts a member that ties on sort key after those placed before
    // it.
    member->seq = m_nextSeq++;
    if (m_blocks.empty())
        m_blocks.emplace_back();
    // When the only block is empty, the member goes to block 0; otherwise blockFor picks the block
    // whose range covers its key.
    const std::size_t b = m_blocks.empty() || m_blocks.front().members.empty() ? 0 : blockFor(*member);
    auto& members = m_blocks[b].members;
    // upper_bound keeps each block sorted by before.
    members.insert(std::upper_bound(members.begin(), members.end(), member, before), member);
    // The block is split in half. With MaxBlock 512, a block reaching 513 keeps its first 256
    // pointers, and a new block with the other 257 goes right after it, so the blocks stay in
    // order.
    if (members.size() > MaxBlock) {
        Block upper;
        upper.members.assign(members.begin() + MaxBlock / 2, members.end());
        members.resize(MaxBlock / 2);
        m_blocks.insert(m_blocks.begin() + b + 1, std::move(upper));
    }
    // Any insert shifts the start rows of all later blocks.
    m_startsDirty = true;
    return member;
}

void UserList::erase(Member* member) {
    // blockFor finds the member's block because its sortKey and seq have not changed since place.
    const std::size_t b = blockFor(*member);
    auto& members = m_blocks[b].members;
    // Exact match under the strict order; the pointer comparison confirms it is this member.
    const auto it = std::lower_bound(members.begin(), members.end(), member, before);
    if (it != members.end() && *it == member)
        members.erase(it);
    // An emptied block is removed unless it is the only one, so blockFor always has a block to
    // return.
    if (members.empty() && m_blocks.size() > 1)
        m_blocks.erase(m_blocks.begin() + b);
    // Erasing the map node destroys the Member, so this runs only after the blocks have dropped
    // the pointer. The key is built from member->nick before the erase happens.
    m_byNick.erase(asciiLower(member->nick));
    m_startsDirty = true;
}

std::optional<MemberClass> UserList::fillmembers(const QStringList& names, const QString& ownNick,
                                                 const MemberPrefixes& prefixes) {
    std::optional<MemberClass> own;
    const QString ownLower = asciiLower(ownNick);
    for (const QString& name : names) {
        // Every prefix goes; the first one names the class.
        qsizetype start = 0;
        std::optional<MemberClass> cls;
        // Strips every leading character that classOf knows, and the first one sets the class.
        // With the default prefixes, "@+bob" becomes bob with class Operator from the '@'.
        while (start < name.size()) {
            const std::optional<MemberClass> c = prefixes.classOf(name[start]);
            if (!c)
                break;
            if (!cls)
                cls = c;
            ++start;
        }
        const QString nick = name.mid(start);
        // A name made only of prefixes adds no member.
        if (nick.isEmpty())
            continue;
        const QString lower = asciiLower(nick);
        // try_emplace creates the map node in place. A nick already present, from this reply or
        // from earlier, is skipped and keeps its class.
        const auto [slot, added] = m_byNick.try_emplace(lower);
        if (!added)
            continue;
        // A name with no prefix gets MemberClass::Other.
        const MemberClass memberClass = cls.value_or(MemberClass::Other);
        place(&slot->second, nick, memberClass);
        // The own nick is compared by lowered key and only for newly added entries, so an own nick
        // that was already listed is not reported.
        if (lower == ownLower)
            own = memberClass;
    }
    return own;
}

bool UserList::addmember(const QString& nick) {
    const QString lower = asciiLower(nick);
    // Empty nicks and nicks already present are refused; a new nick joins as Other.
    if (nick.isEmpty() || m_byNick.count(lower))
        return false;
    insert(nick, lower, MemberClass::Other);
    return true;
}

bool UserList::removemember(const QString& nick) {
    const auto it = m_byNick.find(asciiLower(nick));
    if (it == m_byNick.end())
        return false;
    erase(&it->second);
    return true;
}

bool UserList::renamemember(const QString& oldNick, const QString& newNick) {
    const QString oldLower = asciiLower(oldNick);
    const QString newLower = asciiLower(newNick);
    auto it = m_byNick.find(oldLower);
    // Fails for an unknown old nick or an empty new one.
    if (it == m_byNick.end() || newNick.isEmpty())
        return false;
    // A change of case only keeps the same map key and just respells the nick.
    if (oldLower != newLower) {
        // The server's word wins over a stale entry of the same name.
        const auto stale = m_byNick.find(newLower);
        if (stale != m_byNick.end())
            erase(&stale->second);
        // Moving the node keeps the member's address, which the blocks hold.
        auto node = m_byNick.extract(oldLower);
        node.key() = newLower;
        it = m_byNick.insert(std::move(node)).position;
    }
    // Only the spelling changes; sortKey is still built from the old nick.
    it->second.nick = newNick;
    return true;
}

bool UserList::setclass(const QString& nick, MemberClass cls) {
    const auto it = m_byNick.find(asciiLower(nick));
    if (it == m_byNick.end())
        return false;
    // These fields are copied before erase, which destroys this Member along with its map node.
    const QString spelled = it->second.nick;
    const QString lower = it->first;
    const bool selected = it->second.selected;
    const bool away = it->second.away;
    erase(&it->second);
    // The member is reinserted with the new class. That changes the class letter at the front of
    // its sort key and gives it a new seq, so it can move to another group.
    Member* member = insert(spelled, lower, cls);
    // selected and away are the only fields carried across; insert sets everything else afresh.
    member->selected = selected;
    member->away = away;
    return true;
}

bool UserList::setaway(const QString& nick, bool away) {
    const auto it = m_byNick.find(asciiLower(nick));
    // Returns false when nothing changes as well as for an unknown nick. away is not part of the
    // sort key, so no row moves.
    if (it == m_byNick.end() || it->second.away == away)
        return false;
    it->second.away = away;
    return true;
}

void UserList::refreshStarts() const {
    if (!m_startsDirty)
        return;
    // Stores prefix sums of the block sizes. Blocks of 256 and 300 give starts 0 and 256, so row
    // 300 lies in block 1 at offset 44.
    m_starts.resize(m_blocks.size());
    qsizetype start = 0;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        m_starts[b] = start;
        start += qsizetype(m_blocks[b].members.size());
    }
    m_startsDirty = false;
}

const Member* UserList::memberAt(qsizetype row) const {
    // The row is checked against count() first, so an empty list never reaches the block search.
    if (row < 0 || row >= count())
        return nullptr;
    refreshStarts();
    // upper_bound finds the first block that starts after the row, and the block before it holds
    // the row. Row 256 with starts 0 and 256 gives block 1, offset 0.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), row);
    const std::size_t b = std::size_t(it - m_starts.begin()) - 1;
    return m_blocks[b].members[std::size_t(row - m_starts[b])];
}

Member* UserList::memberAt(qsizetype row) {
    // The mutable overload reuses the const search and removes const from its result.
    return const_cast<Member*>(std::as_const(*this).memberAt(row));
}

qsizetype UserList::rowOf(const QString& nick) const {
    const Member* member = find(nick);
    if (!member)
        return -1;
    refreshStarts();
    const std::size_t b = blockFor(*member);
    const auto& members = m_blocks[b].members;
    const auto it = std::lower_bound(members.begin(), members.end(), member, before);
    // The row is the block's start plus the member's position inside that block; an unknown nick
    // gives -1.
    return m_starts[b] + qsizetype(it - members.begin());
}

QStringList UserList::selectedmembers() const {
    QStringList nicks;
    // Walking the blocks in order yields the nicks in row order.
    for (const Block& block : m_blocks)
        for (const Member* member : block.members)
            if (member->selected)
                nicks << member->nick;
    return nicks;
}

QStringList UserList::entries() const {
    QStringList texts;
    for (const Block& block : m_blocks)
        for (const Member* member : block.members)
            texts << member->entryText();
    return texts;
}

} // namespace zephlin
