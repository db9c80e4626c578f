#pragma once
// Compiling, linking and running a script fragment in the editor: how the
// result text of every dialogue response is checked. The fragment becomes
// the bytecode of a temporary script, is linked against the loaded data and
// run once. Problems go to the warnings log with the topic they belong to
// (in the dialogue context, when the response and its topic are given).
#include <cstdint>

class ScriptCompiler;
class ScriptLocals;
class Script;
class VRK3Form;
class VRK3Object;

// script: a fresh temporary script; context: CompileContextNames; reference:
// the placed reference whose script's locals the fragment may name, or null;
// locals: the values to run with, or null for the temporary script's own;
// info and topic: the response and its topic, for the reports. True when the
// fragment compiled (an empty one runs nothing), linked and ran without
// error.
bool CompileAndRun(Script* script, ScriptCompiler* compiler, const char* text, std::uint32_t context,
                   VRK3Object* reference, ScriptLocals* locals, VRK3Form* info, VRK3Form* topic);

// The names of the dialogue topic types 0 to 4 ("Topic", "Voice", "Greeting",
// "Persuasion", "Journal"); "Topic" for any other.
const char* TopicTypeName(std::uint32_t type);
