/*
 * Supplies ngircd's part of a ServerProcess run: the command line, the log line that shows it is
 * ready, and the config file it reads. writeConfig builds the config from three sections plus an
 * optional [SSL] one. When asked, it first writes a MOTD file or a self-signed certificate into
 * folder(). It returns the config path, or an empty string on any failure, and arguments then
 * points ngircd at that path.
 */
#include "support/ngircd.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// -f names the config that writeConfig wrote, and -n keeps ngircd in the foreground so the process
// can be watched.
QStringList NgircdServer::arguments(const QString& configPath) const {
    return {QStringLiteral("-n"), QStringLiteral("-f"), configPath};
}

QString NgircdServer::readyMarker() const {
    // The trailing space keeps port 6667 from matching a log line for port 66670.
    return QStringLiteral("Now listening on [127.0.0.1]:%1 ").arg(port());
}

bool NgircdServer::makeCertificate() const {
    // Each openssl run gets 30 seconds and counts only with a normal exit and code 0. The && below
    // skips the DH step once the certificate step has failed.
    const auto run = [](const QStringList& arguments) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    };
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                "/CN=127.0.0.1", "-keyout", path("key.pem"), "-out", path("cert.pem")}) &&
           run({"dhparam", "-dsaparam", "-out", path("dh.pem"), "2048"});
}

QString NgircdServer::writeConfig() {
    // ngircd writes its PID file after dropping to nobody, so that folder is open to all.
    QDir(folder()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(path(QStringLiteral("run")), QFileDevice::Permissions(0x7777));

    QString global = QStringLiteral("[Global]\n"
                                    "Name = %1\n"
                                    "Info = ZephlinIRC test server\n"
                                    "AdminInfo1 = ZephlinIRC tests\n"
                                    "AdminInfo2 = Loopback only\n"
                                    "AdminEMail = tests@irc.test.local\n"
                                    "Listen = 127.0.0.1\n"
                                    "Ports = %2\n"
                                    "PidFile = %3\n")
                         .arg(serverName())
                         .arg(port())
                         .arg(path(QStringLiteral("run/ngircd.pid")));
    if (m_withMotd) {
        if (!writeFile(QStringLiteral("motd.txt"),
                       "Welcome to the ZephlinIRC test server.\nIt listens on loopback only.\n"))
            return QString();
        global += QStringLiteral("MotdFile = %1\n").arg(path(QStringLiteral("motd.txt")));
    } else {
        // An empty value; leaving the key out would read the system's MOTD file.
        global += QStringLiteral("MotdFile =\n");
    }
    const QString rest = QStringLiteral("[Limits]\n"
                                        "MaxConnectionsIP = 0\n"
                                        "MaxNickLength = 30\n"
                                        "MaxJoins = 0\n"
                                        "MaxPenaltyTime = 0\n"
                                        "[Options]\n"
                                        "PAM = no\n"
                                        "Ident = no\n"
                                        "DNS = no\n");
    QString tls;
    if (m_tls) {
        // An existing cert.pem is reused, so openssl runs once per folder, and the key and DH
        // files are then expected beside it.
        if (!QFile::exists(certificatePath()) && !makeCertificate())
            return QString();
        // A fresh TLS port is picked on each call, so tlsPort() stays 0 until the config has been
        // written.
        m_tlsPort = freeLoopbackPort();
        tls = QStringLiteral("[SSL]\nCertFile = %1\nKeyFile = %2\nDHFile = %3\nPorts = %4\n")
                  .arg(certificatePath(), path(QStringLiteral("key.pem")),
                       path(QStringLiteral("dh.pem")))
                  .arg(m_tlsPort);
    }
    const QString name = QStringLiteral("ngircd.conf");
    return writeFile(name, (global + rest + tls).toUtf8()) ? path(name) : QString();
}
