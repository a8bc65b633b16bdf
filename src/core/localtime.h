#pragma once

#include <QString>

namespace zephlin {

// The local date in the system's short format, " at ", and the local time
// in its long format, as log headers and trailers write them.
QString localDateAtTime();

} // namespace zephlin
