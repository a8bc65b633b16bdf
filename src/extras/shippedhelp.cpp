/*
 * Holds the shipped help pages as pairs of file name and HTML body, and writes each page into a
 * folder as a complete document. shippedHelpPages lists the names in table order.
 * installShippedHelp creates the folder, skips files that already exist, and wraps each body in
 * one shared head carrying the title and Style. It returns whether every needed write succeeded.
 */
#include "extras/shippedhelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zephlin {

namespace {
struct Page {
    // The file name the page is written under and linked by.
    const char* name;
    // Only the body fragment; the doctype, head and closing tags are added when the page is
    // written.
    const char* text;
};

// The same style sheet goes inline into every page's head, so each page shows the same way when
// opened alone.
const char* const Style =
    "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.4}"
    "code{background:#eee;padding:0 .2em}</style>";

// The pages link to each other by bare file name, so they work only when they share one folder;
// index.htm links to the other three and each of them links back.
const Page Pages[] = {
    {"index.htm", R"(<h1>ZephlinIRC Help</h1>
<p>ZephlinIRC is a chat client for Internet Relay Chat. Pick a server on the
Settings page, press Connect, and join channels with <code>/join #channel</code>.</p>
<ul>
<li><a href="commands.htm">Typed commands</a></li>
<li><a href="sounds.htm">Sounds</a></li>
<li><a href="links.htm">Web links and the browser</a></li>
</ul>
<p>Everything the program keeps lives in its home folder: <code>zephlin.ini</code>,
the server list, themes, scripts, logs and received files.</p>)"},
    {"commands.htm", R"(<h1>Typed commands</h1>
<p>A line that starts with <code>/</code> is a command; type <code>/help</code> in any chat
for the full list. The most used ones:</p>
<ul>
<li><code>/join #channel</code> joins a channel, <code>/leave</code> leaves the current chat.</li>
<li><code>/nick name</code> changes your nickname.</li>
<li><code>/whois nick</code> asks the server about a user.</li>
<li><code>/sound file.wav</code> plays a file from your sound folder here and for the chat.</li>
<li><code>/dcc send nick file</code> and <code>/dcc chat nick</code> talk to a user directly.</li>
</ul>
<p><a href="index.htm">Back</a></p>)"},
    {"sounds.htm", R"(<h1>Sounds</h1>
<p>The Sounds page links a wave or MIDI file to each of 35 events. Select an event,
press Link and choose a file; the check mark switches the sound on and off. Play tries
the selected rows, Stop all Sounds silences both players.</p>
<p>Some events always start their sound; the others wait their turn and stay silent
while their player is busy. A chat's events sound only while the chat is shown and
its menu item "Enable for this Chat" is ticked.</p>
<p>Sounds other users play are looked up in your sound folder, whatever the case of
their names. Typing <code>!nick file.wav</code> asks that user for a file; you only
answer such requests when "Accept Sound Requests" is ticked.</p>
<p><a href="index.htm">Back</a></p>)"},
    {"links.htm", R"(<h1>Web links and the browser</h1>
<p>Click a web address in a chat to open it. The program hands it to your desktop's
default browser, or to the program you named under "Use this Instead...". When
neither opens it, the status line says so.</p>
<p><a href="index.htm">Back</a></p>)"},
};
} // namespace

QStringList shippedHelpPages() {
    QStringList names;
    for (const Page& page : Pages)
        names << QLatin1String(page.name);
    return names;
}

bool installShippedHelp(const QString& folder) {
    // If the folder can't be made, nothing is written and the result is false.
    if (!QDir().mkpath(folder)) return false;
    // Starts true and is ANDed with each page's result, so one failed page makes the whole call
    // false.
    bool written = true;
    for (const Page& page : Pages) {
        const QString path = folder + QLatin1String(page.name);
        // An existing file is kept even if its content differs, so user edits survive.
        if (QFileInfo::exists(path)) continue;
        QFile file(path);
        const QByteArray text =
            QByteArray("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">") +
            "<title>ZephlinIRC Help</title>" + Style + "</head><body>\n" + page.text +
            "\n</body></html>\n";
        // Open and write come before `&& written`, so pages after a failed one are still written;
        // a short write counts as a failure.
        written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && written;
    }
    return written;
}

} // namespace zephlin
