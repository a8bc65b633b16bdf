#include "net/outputstage.h"

namespace zephlin {

void OutputStage::deliver(const QByteArray& line) {
    if (m_writer)
        m_writer(line + "\r\n");
}

} // namespace zephlin
