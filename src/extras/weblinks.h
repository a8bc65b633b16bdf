#pragma once

#include <QString>

namespace zephlin {

// The address handed to the browser for a web link: a scheme (http: when
// none), "//" with the host and a "/" after it, the rest, "/" for "\".
QString normaliseUrl(const QString& text);

} // namespace zephlin
