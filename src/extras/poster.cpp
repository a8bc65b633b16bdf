/*
 * Loads a poster picture whose last pixel row carries the picker's colours and a tile/stretch
 * flag, splits that row off, and builds a picker background from the rest. Each load attempt bumps
 * the generation counter. A failed load resets the picture, colours and tiling to the defaults,
 * and buildPickerBackground returns nothing until a load succeeds.
 */
#include "extras/poster.h"

#include "settings/settings.h"

#include <QFileInfo>
#include <QPainter>

namespace zephlin {

PosterColours defaultPosterColours(const QColor& buttonShadow, const QColor& highlight,
                                   const QColor& buttonText) {
    // The order follows the PosterColours fields.
    return {buttonShadow, highlight, QColor(Qt::white), QColor(Qt::white), buttonText};
}

Poster::Poster(QString postersFolder, StatusSink status, PosterColours defaults)
    : m_folder(std::move(postersFolder)), m_status(std::move(status)), m_defaults(defaults),
      m_colours(defaults) {
    // The slash lets m_folder + name form a path; an empty folder stays empty.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/'))) m_folder += QLatin1Char('/');
}

bool Poster::loadPoster(const QString& name) {
    // The counter grows even when the load fails, so any background cached from the old poster is
    // seen as stale.
    ++m_generation;
    // Only a plain file name: the folder is the one place posters come from.
    const bool plain = !name.isEmpty() && storedFileName(name, QString()) == name;
    const QString path = m_folder + name;
    QImage image;
    // The image stays null unless the name is plain and names a file; a null or unreadable image
    // then fails the size check below.
    if (plain && QFileInfo(path).isFile()) image.load(path);
    if (image.width() < MinWidth || image.height() < MinHeight) {
        m_picture = QImage();
        m_colours = m_defaults;
        m_tiled = false;
        // A failed load leaves m_name as it was.
        if (name != PosterSettings::NoPoster && m_status)
            m_status(QStringLiteral("Can't find tile proper tile ") + name);
        return false;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    const int row = image.height() - 1;
    auto at = [&](int x) { return QColor(image.pixel(x, row)); };
    m_corner = image.pixel(0, row);
    // Pixel 0 is the corner colour and pixel 5 the tile switch, so neither goes into the colours.
    m_colours = {at(1), at(2), at(3), at(4), at(6)};
    // The mask compares only the colour bits, ignoring alpha.
    m_tiled = (image.pixel(5, row) & 0xffffff) == 0xffffff;
    // Drops the control row: a 48 by 49 file gives a 48 by 48 picture.
    m_picture = image.copy(0, 0, image.width(), row);
    m_name = name;
    return true;
}

QImage Poster::buildPickerBackground(int width, int height) const {
    if (!loaded() || width <= 0 || height <= 0) return QImage();
    QImage background;
    if (m_tiled) {
        background = QImage(width, height, QImage::Format_RGB32);
        QPainter painter(&background);
        // Tiles start at the top-left and the last ones are clipped: a width of 100 with 48-wide
        // tiles draws at x = 0, 48 and 96.
        for (int y = 0; y < height; y += m_picture.height())
            for (int x = 0; x < width; x += m_picture.width())
                painter.drawImage(x, y, m_picture);
    } else {
        background = m_picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    }
    // Control pixel 0 is put back in the bottom-left corner of whatever size was built.
    background.setPixel(0, height - 1, m_corner);
    return background;
}

} // namespace zephlin
