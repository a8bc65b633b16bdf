#include "support/ngircd.h"

#include <QDir>
#include <QFile>

QStringList NgircdServer::arguments(const QString& configPath) const {
    return {QStringLiteral("-n"), QStringLiteral("-f"), configPath};
}

QString NgircdServer::readyMarker() const {
    return QStringLiteral("Now listening on [127.0.0.1]:%1 ").arg(port());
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
    const QString name = QStringLiteral("ngircd.conf");
    return writeFile(name, (global + rest).toUtf8()) ? path(name) : QString();
}
