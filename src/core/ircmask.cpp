#include "core/ircmask.h"

namespace zephlin {
} // namespace zephlin
