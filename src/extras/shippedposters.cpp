/*
 * Draws the shipped posters in code and saves them as PNG files in the layout Poster reads, with
 * picture rows above one control row. Each draw function paints its picture and then calls
 * writeControlRow to fill the bottom row. installShippedPosters writes only the files that are
 * missing and reports whether every save worked.
 */
#include "extras/shippedposters.h"

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace zephlin {

namespace {

struct ControlRow {
    // Fields in the order of control pixels 0 to 6: corner, four picker colours, the layout switch
    // at 5, text at 6.
    QRgb corner, tiledBack, selectedBack, selectedText, tiledText, layout, text;
};

void writeControlRow(QImage& image, const ControlRow& c) {
    const int y = image.height() - 1;
    const QRgb pixels[] = {c.corner,    c.tiledBack, c.selectedBack, c.selectedText,
                           c.tiledText, c.layout,    c.text};
    // Pixels past the seventh take the corner colour, so the whole bottom row is filled.
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, x < 7 ? pixels[x] : c.corner);
}

// A small woven square, repeated over the picker.
QImage drawTiles() {
    // 49 rows give a 48 by 48 picture plus the control row.
    QImage image(48, 49, QImage::Format_RGB32);
    image.fill(qRgb(222, 214, 196));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(206, 196, 174));
    painter.drawRect(0, 0, 24, 24);
    painter.drawRect(24, 24, 24, 24);
    painter.setPen(QColor(190, 178, 152));
    // Grid lines every 6 pixels, at 0, 6 up to 42, over the two-tone checker.
    for (int i = 0; i < 48; i += 6) {
        painter.drawLine(i, 0, i, 47);
        painter.drawLine(0, i, 47, i);
    }
    painter.end();
    // The white layout pixel makes Poster tile this picture.
    writeControlRow(image,
                    {qRgb(222, 214, 196), qRgb(150, 120, 80), qRgb(90, 60, 30), qRgb(255, 255, 240),
                     qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(40, 30, 20)});
    return image;
}

// An evening sky from top to bottom, stretched to the picker's size.
QImage drawDusk() {
    // 300 picture rows plus the control row.
    QImage image(120, 301, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(20, 24, 70));
    sky.setColorAt(0.6, QColor(120, 60, 120));
    sky.setColorAt(1.0, QColor(240, 140, 70));
    painter.fillRect(0, 0, 120, 300, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 150));
    painter.drawEllipse(QPoint(84, 250), 18, 18);
    painter.setBrush(QColor(30, 20, 40));
    // A dark band over the bottom 20 picture rows, 280 to 299.
    painter.drawRect(0, 280, 120, 20);
    painter.end();
    // The black layout pixel is not pure white, so Poster stretches this picture.
    writeControlRow(image,
                    {qRgb(30, 20, 40), qRgb(70, 40, 90), qRgb(250, 200, 120), qRgb(20, 20, 40),
                     qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(240, 240, 250)});
    return image;
}

const struct {
    const char* name;
    QImage (*draw)();
} Shipped[] = {{"tiles.png", drawTiles}, {"dusk.png", drawDusk}};

} // namespace

QStringList shippedPosterNames() {
    QStringList names;
    for (const auto& poster : Shipped)
        names << QLatin1String(poster.name);
    return names;
}

bool installShippedPosters(const QString& posters) {
    bool ok = true;
    for (const auto& poster : Shipped) {
        const QString path = posters + QLatin1String(poster.name);
        if (QFileInfo::exists(path)) continue;
        // The save result comes first in the AND, so a failure doesn't stop later posters from
        // being drawn; the posters folder is not created here.
        ok = poster.draw().save(path, "PNG") && ok;
    }
    return ok;
}

} // namespace zephlin
