#include "scripts/scriptengine.h"

namespace zephlin {
} // namespace zephlin
