#pragma once

#include "net/connectionhooks.h"

namespace zephlin {

// The raw data page and its log. The page and the log arrive with it; the
// connection already sends every line here.
class RawData : public RawDataSink {
public:
    void rawLine(const QString&, RawTag) override {}
    void clearRawView() override {}
    void endRawLog() override {}
};

} // namespace zephlin
