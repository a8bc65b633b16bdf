#pragma once

// Counting a widget's paints without waiting on the clock: a one-pixel
// marker paint is asked for and waited for, so a repaint still pending is
// drawn with it and shows up in the painted region.
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>

// Paints of the text; the scroll bar draws its own part.
struct PaintCounter : QObject {
    int paints = 0;
    QRegion last;
    QWidget* bar = nullptr;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        QRegion text = static_cast<QPaintEvent*>(event)->region();
        if (bar && bar->isVisible()) text -= bar->geometry();
        if (text.isEmpty()) return false;
        ++paints;
        last = text;
        return false;
    }
};

// Asks for a one-pixel paint and waits for it. Any repaint asked for before
// was drawn by then, or is drawn with it and shows in its region; only a
// marker drawn alone is taken off the count.
inline bool paintMarker(QWidget& widget, PaintCounter& counter) {
    const int before = counter.paints;
    widget.update(QRect(0, 0, 1, 1));
    if (!QTest::qWaitFor([&] { return counter.paints > before; })) return false;
    if (counter.last != QRegion(0, 0, 1, 1)) return false; // a real paint took it along
    --counter.paints;
    return true;
}

// Paints what was asked for so far; true once a marker is drawn alone.
inline bool settlePaints(QWidget& widget, PaintCounter& counter) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (paintMarker(widget, counter)) return true;
    return false;
}
