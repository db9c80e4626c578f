#pragma once
// Catches win::ExitProcess for the scope of a test: the call throws
// ProcessExit instead of ending the test program.
#include "platform/SystemTime.h"

namespace test {

struct ProcessExit {
    unsigned code = 0;
};

class ExitTrap {
public:
    ExitTrap();
    ~ExitTrap();
    ExitTrap(const ExitTrap&) = delete;
    ExitTrap& operator=(const ExitTrap&) = delete;

private:
    platform::ExitHandler previous_;
};

} // namespace test
