#pragma once

#include <functional>

namespace zephlin {

// SIGTERM and SIGINT run onQuit on the GUI thread, once the loop gets to it.
void installQuitSignals(std::function<void()> onQuit);

} // namespace zephlin
