#pragma once

#include "support/serverprocess.h"

// Debian's ngircd (server name irc.test.local) without flood throttling or per-address
// limits, which would otherwise slow tests down and make ngircd log in a loop.
class NgircdServer : public ServerProcess {
public:
    // Without a MOTD file the server answers the login with 422 instead of 376.
    explicit NgircdServer(bool withMotd = true) : m_withMotd(withMotd) {}
    ~NgircdServer() override { stop(); }

    static QString serverName() { return QStringLiteral("irc.test.local"); }

protected:
    QString program() const override { return QStringLiteral("ngircd"); }
    QStringList arguments(const QString& configPath) const override;
    QString writeConfig() override;
    QString readyMarker() const override;
    QString failureMarker() const override { return QStringLiteral("Can't bind socket"); }

private:
    bool m_withMotd;
};
