/*
 * Turns link text into a browser address and opens it by starting external programs one after
 * another until one succeeds. WebLinks lists the programs (the chosen browser when its override is
 * on, then the default), hands each to a ProgramStarter, and moves to the next on failure.
 * ProcessStarter is the QProcess-based starter, whose answers arrive through the event loop. A
 * token owned by WebLinks lets answers that come after it is destroyed do nothing.
 */
#include "extras/weblinks.h"

#include "core/frontend.h"

#include <QProcess>

namespace zephlin {

namespace {
// RFC 3986: a letter, then letters, digits, "+", "-" and ".".
bool isSchemeName(const QString& text) {
    // The first character must be an ASCII letter; isLetter alone would also accept letters of
    // other scripts.
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 127) return false;
    for (QChar c : text)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    return true;
}
} // namespace

// A colon or "//" further on (a port, an address in the query) is not the
// scheme or the host: only a scheme right before "://" counts, and only the
// slashes right after it.
QString normaliseUrl(const QString& text) {
    QString url = text;
    url.replace(u'\\', u'/');
    const qsizetype mark = url.indexOf(QLatin1String("://"));
    QString scheme = mark > 0 && isSchemeName(url.left(mark)) ? url.left(mark + 1) : QString();
    const QString after = url.mid(scheme.size());
    QString host;
    qsizetype taken = 0;
    if (after.startsWith(QLatin1String("///"))) {
        host = QStringLiteral("///");
        taken = 3;
    } else if (after.startsWith(QLatin1String("//"))) {
        const qsizetype end = after.indexOf(u'/', 2);
        const QString name = end < 0 ? after.mid(2) : after.mid(2, end - 2);
        taken = end < 0 ? after.size() : end + 1;
        if (!name.isEmpty()) host = QLatin1String("//") + name + u'/';
    }
    const QString rest = after.mid(taken);
    if (scheme.isEmpty()) scheme = QStringLiteral("http:");
    if (host.isEmpty()) host = QStringLiteral("//");
    return scheme.toLower() + host + rest;
}

ProcessStarter::~ProcessStarter() {
    // Ended processes stay children and are deleted with this object; running ones are unhooked so
    // their signals cannot call back into it.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        if (process->state() == QProcess::NotRunning) continue;
        process->disconnect(this);
        process->setParent(nullptr); // deleting it would end the program
    }
}

void ProcessStarter::start(const QString& program, const QStringList& arguments,
                           std::function<void(bool)> done) {
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Shared by both connections so done is answered once, even when errorOccurred and finished
    // both fire for one process.
    auto answered = std::make_shared<bool>(false);
    // The answer always comes from the event loop, also for a failed start.
    auto finish = [this, process, answered, done = std::move(done)](bool ok) {
        if (*answered) return;
        *answered = true;
        process->deleteLater();
        // Queued so done never runs inside start() or inside a QProcess signal, and the caller may
        // start the next program from it.
        QMetaObject::invokeMethod(
            this,
            [done, ok] {
                if (done) done(ok);
            },
            Qt::QueuedConnection);
    };
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || process->state() == QProcess::NotRunning) finish(false);
    });
    connect(process, &QProcess::finished, this, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    process->start();
}

WebLinks::WebLinks(const BrowserSettings& settings, ProgramStarter& starter, FrontEnd& ui,
                   const QString& programFolder)
    : m_settings(settings), m_starter(starter), m_ui(ui), m_programFolder(programFolder) {}

void WebLinks::openLink(const QString& url, std::function<void(bool)> done) {
    QStringList programs;
    const QString chosen = m_settings.browserpath.trimmed();
    // Settings are read on each call, so a changed browser applies to the next link.
    if (m_settings.browseroverride && !chosen.isEmpty()) programs << chosen;
    if (!m_defaultBrowser.isEmpty()) programs << m_defaultBrowser;
    tryNext(programs, normaliseUrl(url), std::move(done));
}

void WebLinks::tryNext(QStringList programs, const QString& address,
                       std::function<void(bool)> done) {
    if (programs.isEmpty()) {
        m_ui.setStatus(QStringLiteral("Unable to find Browser."));
        // With no program at all, this answer comes within the openLink call itself, not from the
        // event loop.
        if (done) done(false);
        return;
    }
    const QString program = programs.takeFirst();
    m_starter.start(program, {address},
                    [this, alive = std::weak_ptr<int>(m_alive), programs, address,
                     done = std::move(done)](bool ok) mutable {
                        // The WebLinks that started this may be gone by now; its token has then
                        // expired and the chain stops.
                        if (alive.expired()) return;
                        if (ok) {
                            if (done) done(true);
                            return;
                        }
                        tryNext(programs, address, std::move(done));
                    });
}

QString WebLinks::helpAddress() const {
    return QStringLiteral("file://") + m_programFolder + QStringLiteral("Help/index.htm");
}

void WebLinks::openHelp(std::function<void(bool)> done) {
    openLink(helpAddress(), std::move(done));
}

} // namespace zephlin
