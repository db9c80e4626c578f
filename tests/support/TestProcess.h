#pragma once
// Sets up a test program before its tests run, for every test main: a
// question no test expected fails that test, the registry lives in a
// temporary file, and the working directory is a fresh temporary folder (so
// logs written to the current directory never land in the source or build tree).
namespace test {

void PrepareTestProcess();

} // namespace test
