// The golden corpus: script sources with the header, names and bytecode their
// compile must give, byte for byte. Each compiled script is also read back
// statement by statement and linked against the fixture data.
#include "ScriptTestSupport.h"
#include "scripting/RecordHandles.h"
#include "scripting/ScriptBytecode.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace script_test;

namespace {

std::filesystem::path GoldenFolder() {
    const char* data = std::getenv("KOSTREL_TEST_DATA");
    return std::filesystem::path(data ? data : "tests/data") / "scripts" / "golden";
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hex after "; NAME " on its own line, or "(missing)".
std::string Expected(const std::string& text, const std::string& name) {
    const std::string key = "; " + name + " ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return "(missing)";
    const std::size_t end = text.find_first_of("\r\n", at);
    return text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

class ScriptGoldenTest : public ScriptTest {};

} // namespace

TEST_F(ScriptGoldenTest, CorpusCompilesByteForByte) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(GoldenFolder()))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    const bool update = std::getenv("KOSTREL_UPDATE_GOLDEN") != nullptr;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string text = ReadAll(file);
        messages_.Clear();
        // "Show" names records by handle: each file starts from the first one.
        ClearRecordHandles();
        ASSERT_TRUE(compiler_.Compile(text.c_str())) << messages_.Last();
        const auto header = compiler_.GetHeader().ToBytes();
        const std::string schd = Hex(header.data(), header.size());
        const std::string scvr =
            Hex(reinterpret_cast<const std::uint8_t*>(compiler_.GetVarNames()), compiler_.GetVarNamesSize());
        const std::string scdt = Hex(compiler_.GetData(), compiler_.GetDataSize());
        if (update) {
            text = text.substr(0, text.find("; SCHD "));
            text += "; SCHD " + schd + "\r\n; SCVR " + scvr + "\r\n; SCDT " + scdt + "\r\n";
            std::ofstream(file, std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(schd, Expected(text, "SCHD"));
        EXPECT_EQ(scvr, Expected(text, "SCVR"));
        EXPECT_EQ(scdt, Expected(text, "SCDT"));

        // Read back: every statement ends where the next begins.
        std::size_t pos = 0;
        int statements = 0;
        while (pos < compiler_.GetDataSize()) {
            DecodedStatement statement;
            ASSERT_TRUE(DecodeStatementAt(compiler_.GetData(), compiler_.GetDataSize(), pos, &statement))
                << pos;
            ASSERT_GT(statement.end, pos);
            pos = statement.end;
            ++statements;
        }
        EXPECT_EQ(pos, compiler_.GetDataSize());
        EXPECT_GT(statements, 0);
        // Every ID names a record of the fixture data.
        Script script;
        SetScriptErrorFlag(false);
        script.SetCompiledData(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames(), true);
        EXPECT_FALSE(GetScriptErrorFlag()) << messages_.Last();
    }
}
