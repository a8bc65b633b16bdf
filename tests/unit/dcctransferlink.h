/*
 * Records everything file transfers hand to a DccLink in public lists that a test reads
 * afterwards: sent lines, status texts, chat events, ignores and redispatched lines. onLine and
 * onRedispatch, when set, run after the line is stored, so a test can forward one side's sent
 * lines into another side. ctcps, eventNames and lastStatus give the recorded lists back in the
 * shapes the assertions compare.
 */
#pragma once

// A DccLink that records what file transfers send and say, and can hand
// the CTCP lines of one side to another.
#include "dcc/dcclink.h"

#include <functional>
#include <QList>
#include <QStringList>

class RecordingDccLink : public zephlin::DccLink {
public:
    struct Event {
        QString name;
        QStringList args;
    };

    explicit RecordingDccLink(QString ownNick = QStringLiteral("me")) : nick(std::move(ownNick)) {}

    // Stored first, so an onLine callback that reads lines already finds this one.
    void sendLine(const QString& line) override {
        lines << line;
        if (onLine) onLine(line);
    }
    void setStatus(const QString& text) override { statuses << text; }
    QString defaultNick() const override { return nick; }
    QString localAddress() const override { return address; }
    void fireChatEvent(zephlin::Tpickeritem*, const QString& event,
                       const QStringList& args = {}) override {
        events.append({event, args});
    }
    void ignoreUser(const QString& who, const QString& userhost) override {
        ignored << who + u' ' + userhost;
    }
    void redispatch(const QString& line) override {
        redispatched << line;
        if (onRedispatch) onRedispatch(line);
    }
    // Returns the text alone, without the sender, so recorded chat lines can be compared bare.
    QString formatDccChatLine(const QString&, const QString& line) override { return line; }

    // The CTCP texts of the PRIVMSG lines sent, without delimiters.
    QStringList ctcps() const {
        QStringList out;
        for (const QString& line : lines) {
            // For "PRIVMSG b :\x01X\x01" (14 characters), start is 9 and mid(12, 14 - 9 - 4) gives
            // "X": the three characters " :\x01" and the closing \x01 are dropped. Lines that do
            // not start with PRIVMSG or do not end in \x01 are skipped.
            const qsizetype start = line.indexOf(QLatin1String(" :\x01"));
            if (line.startsWith(QLatin1String("PRIVMSG ")) && start > 0 && line.endsWith(QChar(1)))
                out << line.mid(start + 3, line.size() - start - 4);
        }
        return out;
    }
    QStringList eventNames() const {
        QStringList out;
        for (const Event& e : events)
            out << e.name;
        return out;
    }
    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    QString nick;
    QString address = QStringLiteral("127.0.0.1");
    QStringList lines;
    QStringList statuses;
    QList<Event> events;
    QStringList ignored;
    QStringList redispatched;
    std::function<void(const QString&)> onLine;
    std::function<void(const QString&)> onRedispatch;
};
