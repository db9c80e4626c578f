#pragma once
// What the script compiler and the editor run need of records whose classes
// live in other libraries: global variables, the names of the magic effects,
// the script variables of placed references, and the window that owns the
// compiler's message boxes. Each library fills its part at start-up; until
// then the defaults below hold (no globals' values, no effect names, no
// reference variables, boxes without owner).
#include "platform/WinTypes.h"

class ScriptLocals;
class VRK3Form;
class VRK3Object;

constexpr int MagicEffectCount = 143;

struct ScriptServices {
    // A global variable record's type letter ('s', 'l' or 'f') and value.
    char (*globalType)(VRK3Form* global) = nullptr;
    float (*globalValue)(VRK3Form* global) = nullptr;
    void (*setGlobalValue)(VRK3Form* global, float value) = nullptr;
    void (*setGlobalType)(VRK3Form* global, char type) = nullptr;
    // A new global record of the ID (type 's', value 0), not yet in the store.
    VRK3Form* (*makeGlobal)(const char* id) = nullptr;
    // The game setting that names magic effect 0 to 142 ("sEffectWaterBreathing"
    // for 0), or null.
    const char* (*magicEffectName)(int index) = nullptr;
    // The variables of the script that runs on a placed reference, or null.
    ScriptLocals* (*referenceLocals)(VRK3Object* reference) = nullptr;
    // Marks a placed reference (and its cell) modified. By default the
    // reference's own flag.
    void (*markReferenceModified)(VRK3Object* reference) = nullptr;
    // The main window: owner of the "Script Error" boxes, parent of the use report.
    win::HWND mainWindow = nullptr;
};

// Returns the services replaced.
ScriptServices SetScriptServices(const ScriptServices& services);
const ScriptServices& GetScriptServices();

// The services' answers, with their defaults.
char GlobalTypeOf(VRK3Form* global);   // 's' without a service
float GlobalValueOf(VRK3Form* global); // 0 without a service
void SetGlobalValueOf(VRK3Form* global, float value);
void SetGlobalTypeOf(VRK3Form* global, char type);
VRK3Form* MakeGlobal(const char* id);     // null without a service
const char* MagicEffectNameOf(int index); // null without a service or out of range
ScriptLocals* ReferenceLocalsOf(VRK3Object* reference);
void MarkReferenceModified(VRK3Object* reference);
