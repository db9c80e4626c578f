#pragma once
// What the script tests share: a scratch game folder (the warnings log goes
// there), the compiler's messages collected instead of shown, and the
// fixture data set with a compiler.
#include "ScriptFixtures.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace script_test {

// Every message box (the "Script Error" boxes among them) is answered and
// kept; warnings go to the log without a box.
class ScriptMessages {
public:
    ScriptMessages() : quiet_(WarningsQuiet), warnings_(WarningCount) {
        WarningsQuiet = true;
        answers_.AnswerWith([this](const platform::ModalRequest& request) {
            texts.push_back(request.text);
            captions.push_back(request.caption);
            return platform::ModalAnswer{1, "", 0};
        });
    }
    ~ScriptMessages() { WarningsQuiet = quiet_; }
    std::string Last() const { return texts.empty() ? std::string() : texts.back(); }
    void Clear() {
        texts.clear();
        captions.clear();
    }
    long Warnings() const { return static_cast<long>(WarningCount - warnings_); }

    std::vector<std::string> texts;
    std::vector<std::string> captions;

private:
    test::ModalAnswers answers_;
    bool quiet_;
    std::uint32_t warnings_;
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        RegisterScriptKinds();
        world_.AddStandardRecords();
        messages_.Clear();
    }

    // The bytecode of a whole script as hex, or "failed: " and the message.
    std::string Bytes(const std::string& source) {
        messages_.Clear();
        if (!compiler_.Compile(source.c_str())) return "failed: " + messages_.Last();
        if (!messages_.texts.empty()) return "message: " + messages_.Last();
        return Hex(compiler_.GetData(), compiler_.GetDataSize());
    }
    // The bytecode of the lines between "Begin T" and "End" (without End's 01 01).
    std::string Body(const std::string& lines) {
        const std::string bytes = Bytes("Begin T\r\n" + lines + "\r\nEnd\r\n");
        if (bytes.rfind("failed", 0) == 0 || bytes.rfind("message", 0) == 0) return bytes;
        return bytes.size() > 5 ? bytes.substr(0, bytes.size() - 6) : std::string();
    }
    // The message a failing script shows.
    std::string Error(const std::string& lines) {
        messages_.Clear();
        const bool compiled = compiler_.Compile(("Begin T\r\n" + lines + "\r\nEnd\r\n").c_str());
        if (compiled) return "compiled";
        return messages_.Last();
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    ScriptMessages messages_;
    ScriptWorld world_;
    ScriptCompiler compiler_;
};

} // namespace script_test
