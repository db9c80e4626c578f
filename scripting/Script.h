#pragma once
// A script record (SCPT): a compiled script with its ID, the names of its
// local variables, its source text and its bytecode, and the values of its
// own locals. The Script Edit window makes and recompiles scripts, objects
// and references point to them, and a dialogue result runs as a temporary
// script in the editor (CompileAndRun).
//
// Topic files: Script.cpp (the record, its names and values),
// ScriptLink.cpp (linking and decoding for the editor run), ScriptRun.cpp
// (the editor run).
#include "records/VRK3Form.h"
#include "scripting/ScriptHeader.h"
#include "scripting/ScriptLocals.h"

#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class VRK3Object;

class Script : public VRK3Form {
public:
    // An empty script (tag SCPT); also resets the editor run's state.
    Script();
    ~Script() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // Saves the whole record, deleted or not (a deleted one with DELE).
    bool WriteRecord(VRK3File* file) override;
    const char* GetID() override;

    const ScriptHeader& GetHeader() const { return header_; }
    const std::uint8_t* GetData() const { return data_.empty() ? nullptr : data_.data(); }
    std::uint32_t GetDataSize() const { return header_.dataSize; }
    const char* GetVarNames() const { return varNames_.empty() ? nullptr : varNames_.data(); }
    // The source text, null when there is none.
    const char* GetText() const { return hasText_ ? text_.c_str() : nullptr; }
    void SetText(const char* text);

    // Takes a compiled result: the header, then copies of the bytecode and
    // the names (the header's sizes), and rebuilds the locals; with link, the
    // IDs in the bytecode are linked for a run.
    void SetCompiledData(const ScriptHeader& header, const std::uint8_t* bytecode, const char* names,
                         bool link);
    // Zeroed values and fresh name tables from the header and the names block.
    void BuildLocals();
    // Whether a compiled result differs from what the script holds (its name
    // compared without regard to case).
    bool IsDifferent(const ScriptHeader& header, const std::uint8_t* bytecode, const char* names) const;
    // The number of objects of the store whose script this is.
    std::int32_t CountUses(DataHandler* handler) const;

    // 's', 'l', 'f' or 0; *index is the position within the type.
    char FindLocal(const char* name, std::uint32_t* index) const;
    // Names of the locals by type; null (reported) for an index out of range.
    const char* GetShortName(std::uint32_t index);
    const char* GetLongName(std::uint32_t index);
    const char* GetFloatName(std::uint32_t index);
    // The name tables (as many entries as the header counts; null past the
    // end of the names block), for a fragment compiled against this script.
    const char* const* GetNameTable(int type) const { return names_[type].data(); }

    // Values by index (reported and 0 out of range). With current, the
    // editor run's current locals set is read when there is one; the setters
    // always write the script's own values.
    std::int16_t GetShort(std::uint32_t index, bool current);
    std::int32_t GetLong(std::uint32_t index, bool current);
    float GetFloat(std::uint32_t index, bool current);
    void SetShort(std::uint32_t index, std::int16_t value);
    void SetLong(std::uint32_t index, std::int32_t value);
    void SetFloat(std::uint32_t index, float value);
    ScriptLocals& GetLocals() { return locals_; }

    // The link pass (ScriptLink.cpp): every ID becomes a record handle. Does
    // nothing for a linked script (flag 0x8); false when an ID no longer
    // names a record (each one reported).
    bool ResolveReferences();
    bool IsLinked() const { return HasFlag(FlagResolved); }
    // One run of the linked bytecode in the editor (ScriptRun.cpp): values
    // are set, blocks and loops followed, functions count as 0. A run error
    // is reported and empties the bytecode size (false).
    bool Run(VRK3Object* reference, ScriptLocals* locals, VRK3Form* info);

    // For the link pass and the run.
    std::uint8_t* MutableData() { return data_.empty() ? nullptr : data_.data(); }
    void StopRunning() { header_.dataSize = 0; }

private:
    const char* NameAt(int type, std::uint32_t index, const char* verb);

    ScriptHeader header_;
    std::vector<const char*> names_[3];
    std::vector<char> varNames_; // the names block and one more zero
    std::string text_;
    bool hasText_ = false;
    std::vector<std::uint8_t> data_;
    ScriptLocals locals_;
};

// Whether any script of the store that is not deleted has a local of that name.
bool IsScriptLocalName(DataHandler* handler, const char* name);
// The script of the store with the ID, as DataHandler::FindScript finds it.
Script* FindScriptByID(DataHandler* handler, const char* id);
