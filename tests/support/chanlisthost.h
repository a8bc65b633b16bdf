#pragma once

#include "chanlist/channellist.h"

#include <QStringList>

// What the channel list sent, showed and added to the favourites.
struct RecordingListHost : zephlin::ChannelListHost {
    QString server = QStringLiteral("irc.test");
    QStringList sent;
    QStringList statuses;
    QStringList favorites;
    void sendLine(const QString& line) override { sent << line; }
    void setStatus(const QString& text) override { statuses << text; }
    QString serverName() override { return server; }
    void addFavoriteChannel(const QString& channel) override { favorites << channel; }
};

// A clock that moves one millisecond each time it is read.
struct SteppingClock {
    qint64 now = 0;
    qint64 operator()() { return now++; }
};
