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
    // Call before start(): a second port takes TLS with a self-signed
    // certificate for 127.0.0.1 made by openssl into folder().
    void enableTls() { m_tls = true; }
    quint16 tlsPort() const { return m_tlsPort; }
    QString certificatePath() const { return path(QStringLiteral("cert.pem")); }

protected:
    QString program() const override { return QStringLiteral("ngircd"); }
    QStringList arguments(const QString& configPath) const override;
    QString writeConfig() override;
    QString readyMarker() const override;
    QString failureMarker() const override { return QStringLiteral("Can't bind socket"); }

private:
    bool makeCertificate() const;
    bool m_withMotd;
    bool m_tls = false;
    quint16 m_tlsPort = 0;
};
