#include "records/MappedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::size_t Page() {
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool CutTo(const std::string& path, std::size_t size) {
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

} // namespace

TEST(MappedFile, GivesTheFilesBytesAndNothingForWhatCannotBeMapped) {
    test::TempDir dir;
    const std::string path = dir.Path("a.qvm");
    std::string bytes(3 * Page() + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Spit(path, bytes);
    const std::unique_ptr<MappedFile> file = MappedFile::Open(path, bytes.size());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->Data()), file->Size()), bytes);
    // Pages given back read the same again, from the file.
    file->Drop(0, file->Size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->Data()), file->Size()), bytes);
    EXPECT_FALSE(file->WasCut());

    EXPECT_FALSE(MappedFile::Open(dir.Path("missing.qvm"), 10));
    EXPECT_FALSE(MappedFile::Open(path, 0));
}

TEST(MappedFile, AFileCutShortWhileMappedReadsAsZerosPastItsNewEnd) {
    test::TempDir dir;
    const std::string path = dir.Path("a.qvp");
    Spit(path, std::string(5 * Page(), 'q'));
    const std::unique_ptr<MappedFile> file = MappedFile::Open(path, 5 * Page());
    ASSERT_TRUE(file);
    // Read once, then given back: read again it must come from the file.
    EXPECT_EQ(file->Data()[3 * Page()], 'q');
    file->Drop(0, file->Size());
    ASSERT_TRUE(CutTo(path, Page() + Page() / 2));

    EXPECT_EQ(file->Data()[Page()], 'q');
    EXPECT_FALSE(file->WasCut());
    EXPECT_EQ(file->Data()[3 * Page()], 0);
    EXPECT_EQ(file->Data()[5 * Page() - 1], 0);
    EXPECT_TRUE(file->WasCut());
    // Given back, a page past the end reads as zeros again.
    file->Drop(0, file->Size());
    EXPECT_EQ(file->Data()[4 * Page() + 1], 0);
    EXPECT_EQ(file->Data()[0], 'q');
}

// The guard answers only for the mappings it holds: any other bus error
// still ends the program as it would without it.
TEST(MappedFile, ABusErrorElsewhereStillEndsTheProgram) {
    test::TempDir dir;
    const std::string guarded = dir.Path("guarded.qvm");
    const std::string other = dir.Path("other.bin");
    Spit(guarded, std::string(Page(), 'g'));
    Spit(other, std::string(3 * Page(), 'o'));
    EXPECT_EXIT(
        {
            const std::unique_ptr<MappedFile> file = MappedFile::Open(guarded, Page());
            if (!file) std::_Exit(2);
            const int fd = ::open(other.c_str(), O_RDONLY);
            void* raw = ::mmap(nullptr, 3 * Page(), PROT_READ, MAP_PRIVATE, fd, 0);
            if (raw == MAP_FAILED || !CutTo(other, Page())) std::_Exit(3);
            const volatile char past = static_cast<const char*>(raw)[2 * Page()];
            (void)past;
            std::_Exit(0);
        },
        // Ended by the signal, or by a handler there before (a sanitizer's);
        // 2 and 3 are the child's own failures.
        [](int status) {
            if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGBUS;
            return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2 &&
                   WEXITSTATUS(status) != 3;
        },
        "");
}
