// Test helpers land here (temporary folders, modal answers).
namespace test {
int supportLinked() { return 1; }
} // namespace test
