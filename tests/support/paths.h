#pragma once

#include <QDir>
#include <QString>

// The shared corpus folder, read in place; set by the test registration.
inline QString corpusDir() {
    return qEnvironmentVariable("ZEPHLIN_CORPUS");
}

// A clone without ../shared beside it skips what reads the corpus, saying
// so; CI has it. Usable in _data functions too.
#define ZEPHLIN_SKIP_WITHOUT_CORPUS()                                                            \
    do {                                                                                       \
        if (corpusDir().isEmpty() || !QDir(corpusDir()).exists())                              \
            QSKIP("the shared corpus (../shared/corpus) is not beside this checkout");         \
    } while (false)

// The built zephlinirc program, for tests that start it.
inline QString zephlinBinary() {
    return qEnvironmentVariable("ZEPHLIN_BINARY");
}
