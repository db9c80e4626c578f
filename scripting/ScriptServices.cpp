/*
 * Gives script code access to globals and placed references through typed helpers and one shared
 * set of callbacks. The helpers that take a global pass it through AsGlobal, so null or a record
 * of another kind reads as type 's' and value 0, and a write to it does nothing. The callbacks are
 * looked up on each call, so a set installed later takes effect at once.
 */
#include "scripting/ScriptServices.h"

#include "objects/MagicEffectTables.h"
#include "objects/VRK3Global.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

namespace {
ScriptServices& Services() {
    static ScriptServices services;
    return services;
}
} // namespace

ScriptServices SetScriptServices(const ScriptServices& services) {
    // Copied before the overwrite, so the caller can put the old set back.
    ScriptServices previous = Services();
    Services() = services;
    return previous;
}

const ScriptServices& GetScriptServices() {
    return Services();
}

namespace {
VRK3Global* AsGlobal(VRK3Form* record) {
    // The tag is what justifies the unchecked cast.
    return record && record->GetTag() == MakeTag("GLOB") ? static_cast<VRK3Global*>(record) : nullptr;
}
} // namespace

char GlobalTypeOf(VRK3Form* record) {
    const VRK3Global* global = AsGlobal(record);
    const char type = global ? global->GetType() : 's';
    return type == 'l' || type == 'f' ? type : 's';
}

float GlobalValueOf(VRK3Form* record) {
    const VRK3Global* global = AsGlobal(record);
    return global ? global->GetValue() : 0.0f;
}

void SetGlobalValueOf(VRK3Form* record, float value) {
    if (VRK3Global* global = AsGlobal(record)) global->SetValue(value);
}

void SetGlobalTypeOf(VRK3Form* record, char type) {
    if (VRK3Global* global = AsGlobal(record)) global->SetType(type);
}

VRK3Form* MakeGlobal(const char* id) {
    // The caller receives the raw pointer and with it the new record.
    auto* global = new VRK3Global();
    global->SetID(id);
    return global;
}

std::string_view MagicEffectNameOf(int index) {
    return GetMagicEffectSettingName(index);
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
