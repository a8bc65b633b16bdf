#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace zephlin {

// The picker's colours a poster carries in its last pixel row.
struct PosterColours {
    QColor tiledBack;    // x = 1: rows of tiled chats
    QColor selectedBack; // x = 2
    QColor selectedText; // x = 3
    QColor tiledText;    // x = 4
    QColor text;         // x = 6: every other row
};

// The colours without a poster: button shadow, highlight, white, white,
// button text.
PosterColours defaultPosterColours(const QColor& buttonShadow, const QColor& highlight,
                                   const QColor& buttonText);

// The picker's background picture, read from a file in "posters/". Its last
// pixel row is not drawn: it holds the colours and the tile/stretch switch.
class Poster {
public:
    using StatusSink = std::function<void(const QString&)>;
    // The control row needs pixels 0 to 6, and a picture row above it.
    static constexpr int MinWidth = 7;
    static constexpr int MinHeight = 2;

    Poster(QString postersFolder, StatusSink status, PosterColours defaults = {});

    // Loads folder + name. A missing or unreadable file, or a name with a
    // folder in it, leaves no poster, the default colours and, unless it is
    // the no-poster name, the status line "Can't find tile proper tile " + name.
    bool loadPoster(const QString& name);
    bool loaded() const { return !m_picture.isNull(); }
    // The file last loaded; it stays when a load fails or no poster is chosen.
    const QString& name() const { return m_name; }
    const QString& folder() const { return m_folder; }
    void setName(const QString& name) { m_name = name; }
    const PosterColours& colours() const { return m_colours; }
    // Pixel 5 of the control row pure white.
    bool tiled() const { return m_tiled; }
    // Bumped by every load, so a cached background knows it is stale.
    int generation() const { return m_generation; }

    // The picture tiled from the top-left corner or stretched to the size,
    // with control pixel 0 in its bottom-left corner. Null without a poster.
    QImage buildPickerBackground(int width, int height) const;

private:
    QString m_folder;
    StatusSink m_status;
    PosterColours m_defaults;
    PosterColours m_colours;
    QString m_name;
    QImage m_picture; // without the control row
    QRgb m_corner = 0;
    bool m_tiled = false;
    int m_generation = 0;
};

} // namespace zephlin
