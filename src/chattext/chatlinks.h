#pragma once

#include "chattext/chattextmodel.h"

#include <QPoint>
#include <QString>

namespace zephlin {

enum class LinkKind { None, Web, Channel, Wav, Nick };

// The link under the pointer: its kind, target and the runs of its token.
struct ChatLink {
    LinkKind kind = LinkKind::None;
    QString target;
    qsizetype firstrun = -1;
    qsizetype lastrun = -1;
    bool islink() const { return kind != LinkKind::None; }
    bool operator==(const ChatLink&) const = default;
};

QString linkkindname(LinkKind kind);

// The visible run under a point in view coordinates: strictly inside its left
// edge + leftinset and right edge - rightinset, and its drawn top and bottom.
// -1 when none.
qsizetype runat(const ChatTextModel& model, const VisibleRange& visible, QPoint point,
                int leftinset = 0, int rightinset = 0);

// The run list's token around the pointer, classified as a link.
ChatLink linkat(const ChatTextModel& model, const VisibleRange& visible, QPoint point);

// Kind and target of a token; "wav" needs the sender and is left to linkat.
ChatLink classifytoken(const QString& token);

// Index of the character of a run under view x (0 before it, its length - 1 after it).
qsizetype charat(const ChatTextModel& model, qsizetype run, int x);

// The text of a selection, CR LF before each line start but the anchor's.
QString selectedtext(const ChatTextModel& model, qsizetype anchor, int anchorx, qsizetype current,
                     int currentx);

} // namespace zephlin
