// Test support: turns exit_process() into an exception that the test
// catches, so a run that ends can be checked in the same process.
#pragma once

#include "platform/console.h"

namespace kst::platform::testing {

struct ExitCalled {
    int status;
};

class ExitTrap {
public:
    ExitTrap() {
        set_exit_handler([](int status) { throw ExitCalled{status}; });
    }
    ~ExitTrap() { set_exit_handler(nullptr); }
    ExitTrap(const ExitTrap&) = delete;
    ExitTrap& operator=(const ExitTrap&) = delete;
};

}  // namespace kst::platform::testing
