// Placeholder translation unit so the support library links; helpers land here.
namespace kostrel::test {
int supportLinked() { return 1; }
} // namespace kostrel::test
