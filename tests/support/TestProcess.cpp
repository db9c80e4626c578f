#include "tests/support/TestProcess.h"

#include "platform/ModalHook.h"
#include "platform/Registry.h"
#include "platform/SystemTime.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>

namespace test {

void PrepareTestProcess() {
    platform::SetModalHandler(&FailUnexpectedQuestion);
    // A program path that ends the process (FatalError, a No to a warning)
    // would otherwise end the test run with code 0, which counts as a pass.
    platform::SetExitHandler([](win::UINT code) {
        std::fprintf(stderr, "the process was ended (exit code %u) while a test ran\n", code);
        std::fflush(stderr);
        std::_Exit(kUnexpectedExitCode);
    });
    // Lives until the process ends; removed then with its content.
    static TempDir scratch(TempDir::MakeCurrent);
    platform::SetRegistryFile(scratch.Path("registry.reg"));
    ::setenv("XDG_CONFIG_HOME", scratch.Path("config").c_str(), 1);
}

} // namespace test
