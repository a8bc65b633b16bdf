#include "scripts/scriptlibrary.h"

namespace zephlin {
} // namespace zephlin
