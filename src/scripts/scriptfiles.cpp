#include "scripts/scriptfiles.h"

namespace zephlin {
} // namespace zephlin
