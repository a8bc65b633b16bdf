/*
 * Starts the client: the Qt application comes first, then the command line is parsed. A parse
 * error prints the usage and exits with 2, and a failed start exits with 1. Otherwise SIGTERM or
 * SIGINT close the main window once the event loop runs.
 */
#include "app/application.h"
#include "app/ircurl.h"
#include "app/quitsignals.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZephlinIRC"));
    const zephlin::CommandLine commandLine = zephlin::parseCommandLine(qtApp.arguments());
    if (!commandLine.error.isEmpty()) {
        QTextStream(stderr) << commandLine.error << "\n"
                            << "usage: zephlinirc [--home DIR] [irc://HOST[:PORT][/CHANNEL] | ircs://HOST[:PORT][/CHANNEL]]\n";
        return 2;
    }
    zephlin::Application app(commandLine);
    if (!app.start(QApplication::applicationDirPath()))
        return 1;
    zephlin::installQuitSignals([&app] { app.window()->close(); });
    return qtApp.exec();
}
