// DccChats is declared with the DCC seams and built on its own branch; its
// vtable sits beside FileTransfers' in the library's moc unit. This weak
// destructor lets the file-transfer tests link until the real one is there,
// and gives way to it afterwards. Delete this file once DccChats is built.
#include "dcc/dccchats.h"

namespace zephlin {
struct DccChats::Private {};
__attribute__((weak)) DccChats::~DccChats() = default;
} // namespace zephlin
