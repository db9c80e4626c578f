#pragma once
// What the script compiler and the editor run need of records whose classes
// live in libraries above them or land later (the script variables of placed
// references), and the shared access to global variables and magic effect
// names. The owner fills its services at start-up; until then the defaults
// hold (no reference variables).
#include <string_view>

class ScriptLocals;
class VRK3Form;
class VRK3Object;

struct ScriptServices {
    // The variables of the script that runs on a placed reference, or null.
    ScriptLocals* (*referenceLocals)(VRK3Object* reference) = nullptr;
    // Marks a placed reference (and its cell) modified. By default the
    // reference's own flag.
    void (*markReferenceModified)(VRK3Object* reference) = nullptr;
};

// Returns the services replaced.
ScriptServices SetScriptServices(const ScriptServices& services);
const ScriptServices& GetScriptServices();

// A global variable record's (VRK3Global) type letter ('s', 'l' or 'f';
// 's' for any other record) and value, and a new global of the ID (type 's',
// value 0) that is not yet in the store.
char GlobalTypeOf(VRK3Form* global);
float GlobalValueOf(VRK3Form* global);
void SetGlobalValueOf(VRK3Form* global, float value);
void SetGlobalTypeOf(VRK3Form* global, char type);
VRK3Form* MakeGlobal(const char* id);
// The game setting that names magic effect 0 to 142 ("sEffectWaterBreathing"
// for 0), against which scripts name effects; empty outside.
std::string_view MagicEffectNameOf(int index);

// The services' answers, with their defaults.
ScriptLocals* ReferenceLocalsOf(VRK3Object* reference);
void MarkReferenceModified(VRK3Object* reference);
