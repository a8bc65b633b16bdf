#pragma once

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

inline bool portFree(int port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, quint16(port));
}

// A run of free ports from a random start, or 0 when none is found. Tests run
// side by side and use the default DCC range, so a fixed port may be taken.
inline int freePortBlock(int count = 10) {
    const int start = 20000 + int(QRandomGenerator::global()->bounded(30000));
    for (int base = start; base < 60000; base += 997) {
        bool free = true;
        for (int port = base; port < base + count && free; ++port)
            free = portFree(port);
        if (free) return base;
    }
    return 0;
}
