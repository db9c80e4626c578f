// The TGA and BMP readers against the public test suites in tests/data/images
// (see SOURCES.md there): every good file decodes to its reference rendering,
// every questionable one decodes or is refused with a reason, every bad one is
// refused with a reason, and no file is read past its end.
#include "engine/NiImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path SuiteRoot() {
    const char* root = std::getenv("KOSTREL_TEST_DATA");
    return fs::path(root ? root : "tests/data") / "images";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Expect { Matches, DecodesOrRefuses, Refuses };

struct SuiteFile {
    std::string path; // relative to the suite root
    Expect expect;
    std::string reference; // for Matches
    int tolerance = 1;     // per channel
};

// Three TrueVision files have no rendering of their own: they show the picture
// of utc24.tga in 16-bit colour (or a 16-bit colour map), so they match it
// within the steps of five bits per channel.
const std::map<std::string, SuiteFile> kSixteenBitFiles = {
    {"tga-conformance/ccm8.tga", {"", Expect::Matches, "tga-conformance/reference/utc24.tga.png", 8}},
    {"tga-conformance/ucm8.tga", {"", Expect::Matches, "tga-conformance/reference/utc24.tga.png", 8}},
    {"tga-conformance/utc16.tga", {"", Expect::Matches, "tga-conformance/reference/utc24.tga.png", 8}},
};

// The table: every file of the suite folders with what it must give.
std::vector<SuiteFile> SuiteTable() {
    std::map<std::string, std::string> references;
    std::ifstream tsv(SuiteRoot() / "references.tsv");
    for (std::string line; std::getline(tsv, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string image, reference;
        std::getline(fields, image, '\t');
        std::getline(fields, reference, '\t');
        references[image] = reference;
    }
    const std::pair<const char*, Expect> folders[] = {{"bmpsuite/bmpsuite_g", Expect::Matches},
                                                      {"tga-conformance", Expect::Matches},
                                                      {"bmpsuite/bmpsuite_q", Expect::DecodesOrRefuses},
                                                      {"bmpsuite/bmpsuite_b", Expect::Refuses}};
    std::vector<SuiteFile> table;
    for (const auto& [folder, expect] : folders) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SuiteRoot() / folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            SuiteFile file{std::string(folder) + "/" + name, expect, "", 1};
            if (expect == Expect::Matches) {
                if (auto ref = references.find(file.path); ref != references.end())
                    file.reference = ref->second;
                else if (auto extra = kSixteenBitFiles.find(file.path); extra != kSixteenBitFiles.end())
                    file = {file.path, expect, extra->second.reference, extra->second.tolerance};
            }
            table.push_back(file);
        }
    }
    return table;
}

// Leaves a pattern in freed heap blocks and in the stack below the caller, so
// that a byte a reader forgets to write shows up as a difference between two
// decodes of the same file.
__attribute__((noinline)) void DirtyMemory(uint8_t pattern, size_t imageBytes) {
    for (size_t size : {size_t(256), size_t(1024), size_t(4096), size_t(65536), imageBytes}) {
        auto* block = static_cast<uint8_t*>(std::malloc(size));
        std::memset(block, pattern, size);
        asm volatile("" : : "r"(block) : "memory");
        std::free(block);
    }
    volatile uint8_t stack[64 * 1024];
    for (size_t i = 0; i < sizeof stack; ++i)
        stack[i] = pattern;
}

struct Decoded {
    bool ok = false;
    std::string error;
    NiImage image;
};

// Decodes from a buffer of exactly the file's size, so that the sanitizer
// build catches any read past its end.
Decoded DecodeAfterDirtying(const std::vector<uint8_t>& bytes, uint8_t pattern, size_t imageBytes) {
    DirtyMemory(pattern, imageBytes);
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    Decoded d;
    d.ok = NiImage::Decode(copy.get(), bytes.size(), d.image, d.error);
    return d;
}

// Compares with the reference rendering; gives the first difference.
std::string CompareWithReference(const NiImage& image, const fs::path& referencePath, int tolerance) {
    QImage reference(QString::fromStdString(referencePath.string()), "PNG");
    if (reference.isNull()) return "reference " + referencePath.string() + " cannot be read";
    reference = reference.convertToFormat(QImage::Format_RGBA8888);
    if (uint32_t(reference.width()) != image.GetWidth() || uint32_t(reference.height()) != image.GetHeight())
        return "size " + std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) +
               ", reference " + std::to_string(reference.width()) + "x" + std::to_string(reference.height());
    const std::vector<uint8_t>& rgba = image.GetLevel(0).rgba;
    for (int y = 0; y < reference.height(); ++y) {
        const uint8_t* want = reference.constScanLine(y);
        const uint8_t* got = rgba.data() + size_t(y) * image.GetWidth() * 4;
        for (int i = 0; i < reference.width() * 4; ++i)
            if (std::abs(int(want[i]) - int(got[i])) > tolerance)
                return "pixel (" + std::to_string(i / 4) + ", " + std::to_string(y) + ") channel " +
                       std::to_string(i % 4) + " is " + std::to_string(got[i]) + ", reference " +
                       std::to_string(want[i]);
    }
    return "";
}

} // namespace

TEST(ImageSuites, EveryFileDecodesOrIsRefusedAsItsSuiteSays) {
    const std::vector<SuiteFile> table = SuiteTable();
    ASSERT_EQ(table.size(), 77u) << "the suites in " << SuiteRoot() << " are incomplete";
    for (const SuiteFile& file : table) {
        SCOPED_TRACE(file.path);
        const std::vector<uint8_t> bytes = ReadBytes(SuiteRoot() / file.path);
        ASSERT_FALSE(bytes.empty());
        const Decoded first = DecodeAfterDirtying(bytes, 0x00, 0);
        const size_t imageBytes = first.ok ? first.image.GetLevel(0).rgba.size() : 0;
        const Decoded second = DecodeAfterDirtying(bytes, 0xA5, imageBytes);
        EXPECT_EQ(first.ok, second.ok);
        if (first.ok && second.ok) {
            EXPECT_TRUE(first.image.GetLevel(0).rgba == second.image.GetLevel(0).rgba)
                << "pixels change between runs";
        } else if (!first.ok) {
            EXPECT_FALSE(first.error.empty()) << "refused without a reason";
        }
        switch (file.expect) {
        case Expect::Matches:
            EXPECT_FALSE(file.reference.empty()) << "no reference rendering";
            EXPECT_TRUE(first.ok) << first.error;
            if (first.ok && !file.reference.empty()) {
                EXPECT_EQ(CompareWithReference(first.image, SuiteRoot() / file.reference, file.tolerance),
                          "");
            }
            break;
        case Expect::DecodesOrRefuses:
            if (first.ok) {
                EXPECT_GT(first.image.GetWidth(), 0u);
            }
            break;
        case Expect::Refuses:
            EXPECT_FALSE(first.ok) << "a damaged file was accepted";
            break;
        }
    }
}

// A good file cut short is refused with a reason, unless all its pixels came
// before the cut (a TGA's extension area may follow them): a reader never
// makes an image of what is not there, nor reads past the bytes it was given.
TEST(ImageSuites, RefusesGoodFilesCutShort) {
    for (const SuiteFile& file : SuiteTable()) {
        if (file.expect != Expect::Matches) continue;
        SCOPED_TRACE(file.path);
        const std::vector<uint8_t> bytes = ReadBytes(SuiteRoot() / file.path);
        NiImage whole;
        std::string error;
        if (!NiImage::Decode(bytes.data(), bytes.size(), whole, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        // About a hundred cuts spread over the file (inside scan lines too), and its last byte.
        std::vector<size_t> cuts;
        for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t>(1, bytes.size() / 97))
            cuts.push_back(cut);
        cuts.push_back(bytes.size() - 1);
        int refused = 0;
        for (const size_t cut : cuts) {
            auto head = std::make_unique<uint8_t[]>(cut);
            std::memcpy(head.get(), bytes.data(), cut);
            NiImage image;
            if (NiImage::Decode(head.get(), cut, image, error)) {
                EXPECT_TRUE(image.GetLevel(0).rgba == whole.GetLevel(0).rgba)
                    << "accepted with other pixels when cut at " << cut;
            } else {
                EXPECT_FALSE(error.empty()) << cut;
                EXPECT_TRUE(image.IsEmpty()) << cut;
                ++refused;
            }
        }
        EXPECT_GT(refused, 0);
    }
}
