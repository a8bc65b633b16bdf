#pragma once

#include <QString>

// The shared corpus folder, read in place; set by the test registration.
inline QString corpusDir() {
    return qEnvironmentVariable("ZEPHLIN_CORPUS");
}

// The built zephlinirc program, for tests that start it.
inline QString zephlinBinary() {
    return qEnvironmentVariable("ZEPHLIN_BINARY");
}
