#pragma once

#include "dcc/dccchats.h"

#include <QString>
#include <functional>
#include <memory>

namespace zephlin {

class DccLink;
struct Settings;

// The file server: its keyword, greeting and the dir, cd, cd.. and get
// commands on a file-server DCC chat, never leaving its root.
class FileServer : public FileServerHooks {
public:
    using Send = std::function<bool(Tpickeritem& chat, const QByteArray& bytes)>;
    using Echo = std::function<void(Tpickeritem& chat, const QString& text)>;
    using Offer = std::function<void(const QString& nick, bool fileserver)>;
    using SendFile = std::function<bool(const QString& nick, const QString& fileName,
                                        const QString& folder)>;

    FileServer(DccLink& link, Settings& settings, const QString& programFolder);
    ~FileServer() override;
    // How replies go out, are echoed, and how offers and files are started.
    void setActions(Send send, Echo echo, Offer offer, SendFile sendFile);

    // Every channel and private message, before it is shown.
    void fileServerTrigger(const QString& nick, const QString& text);
    void fileServerStart(Tpickeritem& chat) override;
    void fileServerCommand(const QString& line, Tpickeritem& chat) override;

    // The XDG Public folder when it exists, else share/ in the home folder
    // (created empty).
    static QString defaultRoot(const QString& programFolder);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zephlin
