/*
 * Supplies InspircdServer's command line and writes its configuration into the ServerProcess
 * folder. writeConfig removes the old log, fills a template with server name, port, pid and log
 * paths and the flood settings, adds a MOTD file when asked and the module block set by
 * enableModern, then returns the config path, or an empty string when any file write fails.
 */
#include "support/inspircd.h"

#include <QFile>

QStringList InspircdServer::arguments(const QString& configPath) const {
    // --nofork keeps the server in the started process rather than detaching from it.
    return {QStringLiteral("--nofork"), QStringLiteral("--runasroot"),
            QStringLiteral("--config=") + configPath};
}

QString InspircdServer::writeConfig() {
    // Removing the old log leaves only this run's lines in it.
    QFile::remove(path(QStringLiteral("inspircd.log")));
    // The first two arg calls fill %1 and %2, the last fills %3 to %5; %5 is empty with default
    // flood limits, otherwise it raises the thresholds and queue sizes so busy test clients are
    // not throttled or dropped.
    QString config =
        QStringLiteral(
            "<server name=\"%1\" description=\"ZephlinIRC test server\" network=\"ZephlinTest\">\n"
            "<admin name=\"ZephlinIRC tests\" nick=\"admin\" email=\"tests@%1\">\n"
            "<bind address=\"127.0.0.1\" port=\"%2\" type=\"clients\">\n"
            "<connect allow=\"*\" resolvehostnames=\"yes\" useident=\"no\" localmax=\"1000\"\n"
            "         globalmax=\"1000\" maxconnwarn=\"no\" %5>\n"
            "<dns server=\"127.0.0.1\" timeout=\"1\">\n"
            "<pid file=\"%3\">\n"
            "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" "
            "target=\"%4\">\n")
            .arg(serverName())
            .arg(port())
            .arg(path(QStringLiteral("inspircd.pid")), path(QStringLiteral("inspircd.log")),
                 m_defaultFloodLimits
                     ? QString()
                     : QStringLiteral("threshold=\"1000\" commandrate=\"1000000\" "
                                      "recvq=\"65536\" softsendq=\"1048576\" "
                                      "hardsendq=\"4194304\""));
    if (m_withMotd) {
        // A <files motd> naming a missing file would stop the server from starting.
        if (!writeFile(QStringLiteral("motd.txt"),
                       "Welcome to the ZephlinIRC test server.\nIt listens on loopback only.\n"))
            return QString();
        config += QStringLiteral("<files motd=\"%1\">\n").arg(path(QStringLiteral("motd.txt")));
    }
    // Modules are added only for a positive entry count, so the default 0 gives a plain server.
    if (m_monitorEntries > 0)
        config += QStringLiteral("<module name=\"cap\">\n<module name=\"ircv3\">\n"
                                 "<module name=\"ircv3_servertime\">\n<module name=\"namesx\">\n"
                                 "<module name=\"monitor\">\n<monitor maxentries=\"%1\">\n")
                      .arg(m_monitorEntries);
    const QString name = QStringLiteral("inspircd.conf");
    return writeFile(name, config.toUtf8()) ? path(name) : QString();
}
