/*
 * Compiles a script fragment, loads the result into a temporary script and runs it, stopping at
 * the first stage that fails. The stages share program-wide state: the compile context, the script
 * being run and the error flag. A RunScope sets the first two and puts them back on every return.
 */
#include "scripting/CompileAndRun.h"

#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptVocabulary.h"

namespace {

void ReportProblem(const char* kind, std::uint32_t context, VRK3Form* info, VRK3Form* topic,
                   const char* text) {
    // Outside the dialogue context, or without both the response and its topic, nothing is
    // reported from here and a failure shows only in the return value.
    if (context != DialogueContext || !info || !topic) return;
    ReportWarning("==>CompileAndRun %sproblem was found in %s \"%s\"\r\n   \"%s\"\r\n\r\n", kind,
                  TopicTypeName(topic->GetIdentityIndex()), topic->GetID(), text ? text : "");
}

// The program-wide state of one run, put back whatever way it ends.
class RunScope {
public:
    RunScope(std::uint32_t context, Script* script, ScriptCompiler* compiler) : compiler_(compiler) {
        SetScriptCompileContext(context);
        SetScriptBeingRun(script);
        ClearRecordHandles();
    }
    ~RunScope() {
        SetScriptCompileContext(DefaultCompilerContext);
        SetScriptBeingRun(nullptr);
        // The name tables belong to a script that may go away.
        compiler_->SetExistingNames(nullptr, nullptr, nullptr);
    }

private:
    ScriptCompiler* compiler_;
};

} // namespace

const char* TopicTypeName(std::uint32_t type) {
    static const char* const kNames[] = {"Topic", "Voice", "Greeting", "Persuasion", "Journal"};
    return type < 5 ? kNames[type] : kNames[0];
}

bool CompileAndRun(Script* script, ScriptCompiler* compiler, const char* text, std::uint32_t context,
                   VRK3Object* reference, ScriptLocals* locals, VRK3Form* info, VRK3Form* topic) {
    if (!script || !compiler) return false;
    // An unknown context falls back to the default, which also keeps the index into
    // CompileContextNames below from going past DialogueContext.
    if (context > DialogueContext) context = DefaultCompilerContext;
    RunScope scope(context, script, compiler);

    // Against the locals of the reference's script, or against none.
    VRK3Object* base = reference ? reference->GetBaseObject() : nullptr;
    // The base object's script wins; the reference's own is asked for only when there is no base,
    // so a base without a script means no locals.
    Script* referenceScript = base ? base->GetScript() : (reference ? reference->GetScript() : nullptr);
    ScriptHeader& header = compiler->GetHeader();
    if (referenceScript) {
        header = referenceScript->GetHeader();
        compiler->SetExistingNames(referenceScript->GetNameTable(0), referenceScript->GetNameTable(1),
                                   referenceScript->GetNameTable(2));
    } else {
        header.Clear();
        header.SetName(CompileContextNames[context]);
        compiler->SetExistingNames(nullptr, nullptr, nullptr);
    }
    compiler->SetContext(context);

    SetScriptErrorFlag(false);
    if (!compiler->CompileLines(text)) {
        ReportProblem("", context, info, topic, text);
        return false;
    }
    // The fragment gave no bytecode, so the temporary script is left without any and the check
    // counts as passed.
    if (compiler->GetHeader().dataSize == 0) return true;

    // SetCompiledData is judged by the error flag, so anything left over from compiling has to be
    // cleared first.
    SetScriptErrorFlag(false);
    script->SetFlag8(false);
    script->SetCompiledData(compiler->GetHeader(), compiler->GetData(), compiler->GetVarNames(), true);
    if (GetScriptErrorFlag()) {
        ReportProblem("Init ", context, info, topic, text);
        return false;
    }
    if (!script->Run(reference, locals, info)) {
        ReportProblem("", context, info, topic, text);
        return false;
    }
    return true;
}
