/*
 * Swaps in a throwing exit handler, then restores the one it replaced.
 */
#include "tests/support/ExitTrap.h"

namespace test {

ExitTrap::ExitTrap() {
    previous_ = platform::SetExitHandler([](win::UINT code) { throw ProcessExit{code}; });
}

ExitTrap::~ExitTrap() { platform::SetExitHandler(previous_); }

} // namespace test
