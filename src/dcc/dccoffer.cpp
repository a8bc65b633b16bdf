/*
 * Parses and builds the text of DCC CTCP messages: file offers, chat offers and resume messages.
 * Each parse returns nullopt on any field it will not accept, sharing small checks for plain
 * decimals, ports, reply tokens and control characters. The rest handles received file names (last
 * path part, a free name in a folder, a folder by extension) and transfer arithmetic: 32-bit
 * acknowledgements and percent and speed texts.
 */
#include "dcc/dccoffer.h"

#include "dcc/dccaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

namespace zephlin {

namespace {

struct NameAndFields {
    QString name;
    bool quoted = false;
    QStringList fields;
};

// A quoted name runs to the next quote and keeps its blanks; a bare one
// ends at the first blank.
std::optional<NameAndFields> splitNameAndFields(const QString& rest) {
    // Example: "my file.txt" 10 5000 7 gives the name my file.txt, quoted, with fields [10, 5000,
    // 7]. A closing quote followed by anything but a blank is refused, and so is a bare name with
    // no blank after it.
    NameAndFields out;
    QString after;
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        if (close < 0) return std::nullopt;
        out.name = rest.mid(1, close - 1);
        out.quoted = true;
        after = rest.mid(close + 1);
        if (!after.isEmpty() && after.front() != u' ') return std::nullopt;
    } else {
        const qsizetype blank = rest.indexOf(u' ');
        if (blank < 0) return std::nullopt;
        out.name = rest.left(blank);
        after = rest.mid(blank);
    }
    out.fields = after.split(u' ', Qt::SkipEmptyParts);
    return out;
}

// Only plain digits: no sign, no blanks, no exponent.
bool parseDecimal(const QString& text, qint64 max, qint64& out) {
    // Eighteen digits stay below the qint64 maximum, which has nineteen, so toLongLong cannot
    // overflow; leading zeros pass, so 007 reads as 7.
    if (text.isEmpty() || text.size() > 18) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    out = text.toLongLong();
    return out <= max;
}

bool parsePort(const QString& text, quint16& port) {
    qint64 value = 0;
    if (!parseDecimal(text, 65535, value)) return false;
    port = quint16(value);
    return true;
}

// Tokens go back out in our replies, so only letters and digits.
bool isToken(const QString& text) {
    // The unicode check limits letters and digits to ASCII.
    if (text.isEmpty() || text.size() > 32) return false;
    for (const QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
    return true;
}

bool hasControl(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

// Sizes are 64-bit, but leave room to add to them.
constexpr qint64 MaxSize = qint64(1) << 52;

// The text after the CTCP keyword's two words, or a null text.
QString afterTwoWords(const QString& text) {
    const qsizetype first = text.indexOf(u' ');
    if (first < 0) return {};
    const qsizetype second = text.indexOf(u' ', first + 1);
    return second < 0 ? QString() : text.mid(second + 1);
}

} // namespace

std::optional<DccSendOffer> parseSendOffer(const QString& text) {
    // Nine characters are cut off, the length of "dcc send ". The fields are address, port, size
    // and an optional token.
    if (!text.startsWith(QLatin1String("dcc send "), Qt::CaseInsensitive)) return std::nullopt;
    const auto split = splitNameAndFields(text.mid(9));
    if (!split || split->fields.size() < 3 || !isPlainFileName(split->name)) return std::nullopt;
    DccSendOffer offer;
    offer.fileName = split->name;
    offer.quoted = split->quoted;
    offer.address = split->fields[0];
    offer.host = hostFromOfferAddress(offer.address);
    if (offer.host.isEmpty() || !parsePort(split->fields[1], offer.port) ||
        !parseDecimal(split->fields[2].trimmed(), MaxSize, offer.size))
        return std::nullopt;
    // value gives empty text when there is no fourth field, and isToken refuses empty text, so a
    // missing token only rejects a passive offer.
    const QString token = split->fields.value(3);
    if (isToken(token))
        offer.token = token;
    else if (offer.passive())
        return std::nullopt;
    return offer;
}

std::optional<DccChatOffer> parseChatOffer(const QString& text) {
    const QLatin1String keyword("dcc chat chat ");
    if (!text.startsWith(keyword, Qt::CaseInsensitive)) return std::nullopt;
    const QStringList fields = text.mid(keyword.size()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 2) return std::nullopt;
    DccChatOffer offer;
    offer.address = fields[0];
    offer.host = hostFromOfferAddress(offer.address);
    if (offer.host.isEmpty() || !parsePort(fields[1].trimmed(), offer.port)) return std::nullopt;
    const QString token = fields.value(2).trimmed();
    if (isToken(token))
        offer.token = token;
    else if (offer.passive())
        return std::nullopt;
    return offer;
}

std::optional<DccResumeMessage> parseResumeMessage(const QString& text) {
    // The keyword itself is not checked here. Example: DCC RESUME a.bin 0 1024 77 gives port 0,
    // position 1024 and token 77; without the 77 it is refused, because port 0 needs a token.
    const QString rest = afterTwoWords(text);
    if (rest.isEmpty()) return std::nullopt;
    const auto split = splitNameAndFields(rest);
    // The name is only checked to be non-empty and free of control characters; it is not reduced
    // to a plain file name.
    if (!split || split->fields.size() < 2 || split->name.isEmpty() || hasControl(split->name))
        return std::nullopt;
    DccResumeMessage message;
    message.fileName = split->name;
    if (!parsePort(split->fields[0], message.port) ||
        !parseDecimal(split->fields[1].trimmed(), MaxSize, message.position))
        return std::nullopt;
    const QString token = split->fields.value(2);
    if (isToken(token))
        message.token = token;
    else if (message.port == 0)
        return std::nullopt;
    return message;
}

QString sendOfferText(const QString& name, bool quote, const QString& addressField, int port,
                      qint64 size, const QString& token) {
    // A name with a blank is quoted whatever quote says: ("a b.txt", false, addr, 5000, 10, "")
    // gives DCC SEND "a b.txt" addr 5000 10.
    const QString shown = quote || name.contains(u' ') ? u'"' + name + u'"' : name;
    QString text =
        QStringLiteral("DCC SEND %1 %2 %3 %4").arg(shown, addressField).arg(port).arg(size);
    if (!token.isEmpty()) text += u' ' + token;
    return text;
}

QString newOfferToken(const std::function<bool(const QString&)>& taken) {
    for (;;) {
        // bounded excludes its upper end, so tokens run from 1 to 2^30 - 1 and are all digits,
        // which pass isToken.
        const QString token = QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
        if (!taken(token)) return token;
    }
}

QString chatOfferText(const QString& addressField, int port, const QString& token) {
    QString text = QStringLiteral("DCC CHAT chat %1 %2").arg(addressField).arg(port);
    if (!token.isEmpty()) text += u' ' + token;
    return text;
}

QString confineFileName(const QString& name) {
    // Without a separator both searches give -1, so mid(0) keeps the whole name. Example:
    // dir\..\x.txt gives x.txt, while a/ gives empty.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") ||
        hasControl(last))
        return {};
    return last;
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && confineFileName(name) == name;
}

QString fileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 gives no extension: .profile gives empty, and a.tar.gz gives .gz.
    return dot <= 0 ? QString() : name.mid(dot);
}

QString uniqueFileName(const QString& folder, const QString& name, const QSet<QString>& taken) {
    // folder is joined without a separator, so it must already end in one. isSymLink catches a
    // dangling link, which exists reports as absent.
    const auto free = [&](const QString& candidate) {
        const QString path = folder + candidate;
        return !taken.contains(path) && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    };
    if (free(name)) return name;
    const QString extension = fileExtension(name);
    const QString stem = name.left(name.size() - extension.size());
    constexpr int MaxTries = 10000;
    // If song.mp3 is taken, the next tries are song (1).mp3 and then song (2).mp3; after 10000
    // failures the result is empty.
    for (int n = 1; n <= MaxTries; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (free(candidate)) return candidate;
    }
    return {};
}

QString filterfolder(const QStringList& filters, const QString& extension) {
    const QString wanted = extension.trimmed().toLower();
    for (const QString& raw : filters) {
        const QString line = raw.trimmed();
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0) continue;
        // The first character of each line is skipped, and the rest up to the blank is compared
        // with the extension, ignoring case. The first matching line decides even when its folder
        // is missing.
        if (line.mid(1, blank - 1).trimmed().toLower() != wanted) continue;
        QString target = line.mid(blank + 1).trimmed();
        if (target.isEmpty() || !QFileInfo(target).isDir()) return QStringLiteral("nofilter");
        if (!target.endsWith(u'/')) target += u'/';
        return target;
    }
    return QStringLiteral("nofilter");
}

QByteArray encodeAck(qint64 position) {
    // Only the low 32 bits go out, big-endian: position 2^32 + 5 sends 00 00 00 05.
    const quint32 wire = qToBigEndian(quint32(quint64(position) & 0xffffffffu));
    return QByteArray(reinterpret_cast<const char*>(&wire), 4);
}

qint64 unwrapAck(quint32 wire, qint64 previous) {
    // The 32-bit difference is added to previous, which undoes wraps while each step stays under 4
    // GiB: previous 4294967280 with wire 16 gives step 32 and 4294967312.
    const quint32 step = wire - quint32(quint64(previous) & 0xffffffffu);
    return previous + qint64(step);
}

QString percentText(qint64 position, qint64 size) {
    if (size <= 0) return QStringLiteral("100%");
    // The split into quotient and remainder keeps position * 100 from overflowing: 50 of 200 gives
    // 0 * 100 + 5000 / 200, which is 25%.
    const qint64 whole = position / size * 100 + position % size * 100 / size;
    return QString::number(whole) + u'%';
}

QString speedText(qint64 bytes, qint64 elapsedMs) {
    // The result is bytes per millisecond. left(4) trims the text, so 123456 bytes in 1000 ms
    // gives 123.456 and shows as 123.
    if (elapsedMs <= 0) elapsedMs = 1;
    return QString::number(double(bytes) / double(elapsedMs), 'g', 15).left(4);
}

} // namespace zephlin
