#pragma once
// Sets up a test program before its tests run, for every test main: a
// question no test expected fails that test, the registry lives in a
// temporary file, and the working directory is a fresh temporary folder (so
// logs written to the current directory never land in the source or build tree),
// and a program path that ends the process fails the run.
namespace test {

// The exit code of a test program whose code ended the process unexpectedly.
// A test that wants the real end of the process (a death test) clears the
// exit handler first: platform::SetExitHandler(nullptr).
constexpr int kUnexpectedExitCode = 97;

void PrepareTestProcess();

} // namespace test
