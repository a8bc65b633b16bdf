#include "support/irssipeer.h"

#include <QTest>

#include <sys/stat.h>

namespace {

// Reads the FIFO without blocking irssi; opened read-write so that it never
// sees an end of file between two writers.
const char* const kFifoScript = R"perl(use strict;
use Irssi;
my $home = Irssi::get_irssi_dir();
sub note { open(my $f, '>>', "$home/events.log") or return; print $f "@_\n"; close $f; }
open(my $fifo, '+<', "$home/commands.fifo") or die "commands.fifo: $!";
my $buffer = '';
Irssi::input_add(fileno($fifo), Irssi::INPUT_READ, sub {
    my $n = sysread($fifo, my $chunk, 65536);
    return unless $n;
    $buffer .= $chunk;
    while ($buffer =~ s/^([^\n]*)\n//) {
        my $server = (Irssi::servers())[0];
        if ($server) { $server->command($1); } else { Irssi::command($1); }
    }
}, '');
Irssi::signal_add('channel joined', sub { note("joined $_[0]->{name}"); });
Irssi::signal_add('dcc chat message', sub { note("chat <$_[0]->{nick}> $_[1]"); });
Irssi::signal_add('dcc connected', sub { note("connected $_[0]->{type} $_[0]->{nick}"); });
Irssi::signal_add('dcc closed', sub {
    my ($dcc) = @_;
    note("closed $dcc->{type} $dcc->{nick} $dcc->{transfd} $dcc->{arg}");
});
open(my $pid, '>', "$home/irssi.pid"); print $pid "$$\n"; close $pid;
note("ready");
)perl";

QString quoted(const QString& text) {
    // Wraps the text in double quotes for config values and the /dcc send path.
    return u'"' + text + u'"';
}

} // namespace

bool IrssiPeer::launch(quint16 port, const QString& channel) {
    const QString home = m_home.path();
    const QString config =
        QStringLiteral(
            "servers = ( { address = \"127.0.0.1\"; chatnet = \"local\"; port = \"%1\"; "
            "autoconnect = \"yes\"; } );\n"
            "chatnets = { local = { type = \"IRC\"; autosendcmd = \"/join %2\"; }; };\n"
            "settings = {\n"
            "  core = { real_name = \"peer\"; user_name = \"peer\"; nick = %3; };\n"
            "  \"irc/core\" = { cmd_queue_speed = \"0\"; cmds_max_at_once = \"1000\"; };\n"
            "  \"irc/dcc\" = { dcc_autoget = \"yes\"; dcc_download_path = %4; "
            "dcc_own_ip = \"127.0.0.1\"; dcc_autochat_masks = \"*\"; dcc_autoresume = \"yes\"; "
            "dcc_autoaccept_lowports = \"yes\"; "
            "dcc_file_create_mode = \"644\"; };\n"
            "  \"fe-common/core\" = { autolog = \"no\"; };\n"
            "};\n")
            .arg(port)
            .arg(channel, quoted(m_nick), quoted(downloadFolder()));
    if (!writeHomeFile(QStringLiteral("config"), config.toUtf8()) ||
        !writeHomeFile(QStringLiteral("scripts/autorun/fifo.pl"), kFifoScript))
        return false;
    // mkfifo fails when the file already exists, so launch works once per home folder.
    const QByteArray fifo = QFile::encodeName(m_home.filePath(QStringLiteral("commands.fifo")));
    if (::mkfifo(fifo.constData(), 0600) != 0) return false;
    // Both output channels go to terminal.out and input comes from the null device, so irssi never
    // waits on the test's terminal.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("terminal.out")));
    m_process.setWorkingDirectory(home);
    // irssi wants a terminal; script gives it one and keeps its screen out of the way.
    m_process.start(QStringLiteral("script"),
                    {QStringLiteral("-qfc"), QStringLiteral("irssi --home=") + home,
                     QStringLiteral("/dev/null")});
    // True once the script process starts; whether irssi joined is read later from events.log
    // through isInChannel.
    return m_process.waitForStarted(5000);
}

bool IrssiPeer::isInChannel(const QString& channel) const {
    // The trailing newline keeps "#t" from matching a "joined #test" line.
    return eventsText().contains(QStringLiteral("joined ") + channel + u'\n');
}

qint64 IrssiPeer::clientPid() const {
    // Text that is not a number gives 0.
    return readText(m_home.filePath(QStringLiteral("irssi.pid"))).trimmed().toLongLong();
}

void IrssiPeer::command(const QString& line) {
    writeFifo(m_home.filePath(QStringLiteral("commands.fifo")), line);
}

void IrssiPeer::sendFile(const QString& toNick, const QString& path) {
    command(QStringLiteral("/dcc send ") + toNick + u' ' + quoted(path));
}

void IrssiPeer::offerChat(const QString& toNick) {
    command(QStringLiteral("/dcc chat ") + toNick);
}

void IrssiPeer::sayInChat(const QString& toNick, const QString& text) {
    // The "=" before the nick addresses the DCC chat with that nick in irssi rather than a normal
    // message.
    command(QStringLiteral("/msg =") + toNick + u' ' + text);
}

bool IrssiPeer::waitForChatLine(const QString& fromNick, const QString& text, int ms) {
    return waitForEvent(QStringLiteral("chat <") + fromNick + QStringLiteral("> ") + text, ms);
}

bool IrssiPeer::waitForEvent(const QString& line, int ms) const {
    // Searches the whole log on every poll, so an event noted earlier counts too; the order of
    // events is not checked.
    return QTest::qWaitFor([&] { return eventsText().contains(line + u'\n'); }, ms);
}

QString IrssiPeer::logText() const {
    return QStringLiteral("irssi events:\n") + eventsText();
}
