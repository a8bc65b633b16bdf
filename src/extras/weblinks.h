#pragma once

#include "settings/settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zephlin {

class FrontEnd;

// The address handed to the browser for a web link: a scheme (http: when
// none), "//" with the host and a "/" after it, the rest, "/" for "\".
QString normaliseUrl(const QString& text);

// Starts programs for the links; tests put in their own.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // done(true) once the program has ended well; false when it could not
    // start or ended with a failure. A program still running has no answer.
    virtual void start(const QString& program, const QStringList& arguments,
                       std::function<void(bool)> done) = 0;
};

class ProcessStarter : public QObject, public ProgramStarter {
    Q_OBJECT
public:
    using QObject::QObject;
    // Programs still running are left running: a browser outlives us.
    ~ProcessStarter() override;
    void start(const QString& program, const QStringList& arguments,
               std::function<void(bool)> done) override;
};

// Opens web addresses and the help pages: the chosen program when "Use this
// Instead..." is on, else (or when that fails) the desktop's default.
class WebLinks {
public:
    static QString defaultBrowserPath() { return QStringLiteral("xdg-open"); }

    WebLinks(const BrowserSettings& settings, ProgramStarter& starter, FrontEnd& ui,
             const QString& programFolder);
    // For tests: the program that stands for the desktop's default.
    void setDefaultBrowser(const QString& program) { m_defaultBrowser = program; }

    // done(accepted) comes later, from the event loop; when nothing takes
    // the address the status says "Unable to find Browser.".
    void openLink(const QString& url, std::function<void(bool)> done = {});
    // The help pages in the home folder.
    void openHelp(std::function<void(bool)> done = {});
    QString helpAddress() const;

private:
    void tryNext(QStringList programs, const QString& address, std::function<void(bool)> done);

    const BrowserSettings& m_settings;
    ProgramStarter& m_starter;
    FrontEnd& m_ui;
    QString m_programFolder;
    QString m_defaultBrowser = defaultBrowserPath();
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zephlin
