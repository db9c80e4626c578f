#include "tests/support/TestProcess.h"

#include "platform/ModalHook.h"
#include "platform/Registry.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <cstdlib>

namespace test {

void PrepareTestProcess() {
    platform::SetModalHandler(&FailUnexpectedQuestion);
    // Lives until the process ends; removed then with its content.
    static TempDir scratch(TempDir::MakeCurrent);
    platform::SetRegistryFile(scratch.Path("registry.reg"));
    ::setenv("XDG_CONFIG_HOME", scratch.Path("config").c_str(), 1);
}

} // namespace test
