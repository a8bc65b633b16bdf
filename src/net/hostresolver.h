#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zephlin {

struct HostLookupResult {
    int errorCode = 0; // 0 on success, else a socket error number
    QString address;   // dotted text of the first address
};

// Asynchronous name look-up. Tests inject their own, so that a failure
// never needs a resolver outside this machine.
class HostResolver {
public:
    using Callback = std::function<void(const HostLookupResult&)>;
    virtual ~HostResolver() = default;
    // The callback runs later on the GUI thread, unless context is gone.
    virtual void lookup(const QString& host, QObject* context, Callback done) = 0;
};

class SystemHostResolver : public HostResolver {
public:
    void lookup(const QString& host, QObject* context, Callback done) override;
};

} // namespace zephlin
