#include "scripting/ScriptServices.h"

#include "records/VRK3Object.h"

namespace {
ScriptServices& Services() {
    static ScriptServices services;
    return services;
}
} // namespace

ScriptServices SetScriptServices(const ScriptServices& services) {
    ScriptServices previous = Services();
    Services() = services;
    return previous;
}

const ScriptServices& GetScriptServices() {
    return Services();
}

char GlobalTypeOf(VRK3Form* global) {
    const char type = global && Services().globalType ? Services().globalType(global) : 's';
    return type == 'l' || type == 'f' ? type : 's';
}

float GlobalValueOf(VRK3Form* global) {
    return global && Services().globalValue ? Services().globalValue(global) : 0.0f;
}

void SetGlobalValueOf(VRK3Form* global, float value) {
    if (global && Services().setGlobalValue) Services().setGlobalValue(global, value);
}

void SetGlobalTypeOf(VRK3Form* global, char type) {
    if (global && Services().setGlobalType) Services().setGlobalType(global, type);
}

VRK3Form* MakeGlobal(const char* id) {
    return Services().makeGlobal ? Services().makeGlobal(id) : nullptr;
}

const char* MagicEffectNameOf(int index) {
    if (index < 0 || index >= MagicEffectCount || !Services().magicEffectName) return nullptr;
    return Services().magicEffectName(index);
}

ScriptLocals* ReferenceLocalsOf(VRK3Object* reference) {
    return reference && Services().referenceLocals ? Services().referenceLocals(reference) : nullptr;
}

void MarkReferenceModified(VRK3Object* reference) {
    if (!reference) return;
    if (Services().markReferenceModified)
        Services().markReferenceModified(reference);
    else
        reference->SetModified(true);
}
