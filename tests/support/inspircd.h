#pragma once

#include "support/serverprocess.h"

// Debian's InspIRCd (server name irc.inspircd.test) with room for many test clients from
// one address. Like public servers it sends "NOTICE * :*** ..." before the login ends: its
// host-name look-up asks a resolver on loopback where none listens, so registration takes
// about a second and no query leaves the machine.
class InspircdServer : public ServerProcess {
public:
    // Without a MOTD file the server answers the login with 422 instead of 376.
    // With defaultFloodLimits the server throttles and drops flooding clients as it
    // does out of the box.
    explicit InspircdServer(bool withMotd = true, bool defaultFloodLimits = false)
        : m_withMotd(withMotd), m_defaultFloodLimits(defaultFloodLimits) {}
    ~InspircdServer() override { stop(); }

    static QString serverName() { return QStringLiteral("irc.inspircd.test"); }
    // Call before start(): loads the capability modules (cap, multi-prefix,
    // away-notify, server-time) and MONITOR with room for this many entries.
    void enableModern(int monitorEntries) { m_monitorEntries = monitorEntries; }

protected:
    QString program() const override { return QStringLiteral("inspircd"); }
    QStringList arguments(const QString& configPath) const override;
    QString writeConfig() override;
    QString readyMarker() const override { return QStringLiteral("is now running as"); }
    QString failureMarker() const override { return QStringLiteral("failed to bind"); }

private:
    bool m_withMotd;
    bool m_defaultFloodLimits;
    int m_monitorEntries = 0; // 0: no modern modules
};
