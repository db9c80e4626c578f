#pragma once
// The base of the object kinds that hold the shared texts and a script
// (ObjectFields): it answers the shared slots for them, so each kind states
// only its own sub-records and data. Base is the record base the kind's Part
// names (BoundObject, AnimatedObject, or the actor base).
#include "objects/ObjectFields.h"
#include "objects/ObjectSubrecords.h"
#include "records/VRK3File.h"

#include <cstdint>
#include <initializer_list>

class DataHandler;
class Script;
class VRK3File;
class VRK3Form;

template <class Base> class ObjectRecord : public Base {
public:
    const char* GetName() override { return fields_.Name(); }
    const char* GetModel() override { return fields_.Model(); }
    const char* GetIcon() override { return fields_.Icon(); }
    Script* GetScript() override { return fields_.script.GetScript(); }
    void SetModel(const char* path) override { fields_.SetModel(path); }
    // Kinds that keep their texts in 32-byte fields keep the base, which does
    // nothing: their name changes only by loading, copying, the dialog and the import.
    void SetName(const char* name) override {
        if (heapTexts_) fields_.SetName(name);
    }
    // The script; kinds with more IDs resolve those first.
    void Resolve(DataHandler* handler) override {
        fields_.script.Resolve(handler, this->GetID());
        this->SetFlag8(true);
    }

    void SetIcon(const char* path) { fields_.SetIcon(path); }
    // The name as stored, whatever the SetName slot does for the kind.
    void StoreName(const char* name) { fields_.SetName(name); }

    // The script's ID as it would be saved (empty when none).
    const char* GetScriptID() const { return fields_.script.GetScriptID(); }
    VRK3Form* GetScriptRecord() const { return fields_.script.GetScriptRecord(); }
    void SetScriptID(const char* id) {
        fields_.script.SetID(id);
        this->SetFlag8(false);
    }
    void SetScriptRecord(VRK3Form* script) {
        fields_.script.SetScript(script);
        this->SetFlag8(true);
    }

protected:
    ObjectRecord(uint32_t tag, ObjectFields::Form form)
        : fields_(form), heapTexts_(form == ObjectFields::Form::Heap) {
        this->SetTag(tag);
        this->SetFlag8(true);
    }

    // The whole Load: false for a record of another tag; own(tag) sees every
    // sub-record first and says whether it took it, the shared ones go to fields_.
    template <class Reader>
    bool LoadRecord(VRK3File* file, std::initializer_list<uint32_t> tags, Reader&& own) {
        if (!ObjectSubrecords::Begin(this, file, tags, true)) return false;
        fields_.script.SetID(nullptr);
        ObjectSubrecords::ForEach(file, [&](uint32_t tag) {
            if (!own(tag)) fields_.Read(this, file, tag);
        });
        return true;
    }

    // Begins the record and writes what every kind writes first: NAME, MODL
    // and FNAM (with nameAlways false only when the name is not empty).
    void BeginSave(VRK3File* file, bool nameAlways) {
        this->WriteHeader(file);
        ObjectFields::WriteID(this, file);
        fields_.WriteModel(file);
        fields_.WriteName(file, nameAlways);
    }
    bool EndSave(VRK3File* file) {
        file->CloseForm();
        return true;
    }

    // The shared part of CopyFrom: ID, texts, script, flag 0x8 and the blocked flag.
    void CopyRecord(ObjectRecord& other) {
        this->SetID(other.GetID());
        fields_.CopyFrom(other.fields_);
        this->SetFlag8(other.IsResolved());
        this->SetBlocked(other.IsBlocked());
    }

    ObjectFields fields_;

private:
    bool heapTexts_;
};
