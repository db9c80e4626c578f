/*
 * Keeps a script's header, names block, bytecode and source text in step while they are loaded,
 * saved, replaced and compared, and gives access to its local variables. Load and SetCompiledData
 * both make the header's sizes match the blocks held and then call BuildLocals, which resets the
 * values and points the name tables into the names block. Other methods trust those sizes and
 * pointers, so a change to the header's counts or the names block has to be followed by
 * BuildLocals. The value getters can read the current run's locals in place of the script's own.
 */
#include "scripting/Script.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/ScriptIndex.h"
#include "scripting/ScriptRun.h"

#include <cstring>
#include <string>

namespace {

// The sub-records come in two spellings, SC.. and AC... Load takes either one, while Save writes
// the SC.. form.
constexpr std::uint32_t TagSCPT = MakeTag("SCPT");
constexpr std::uint32_t TagSCHD = MakeTag("SCHD");
constexpr std::uint32_t TagACHD = MakeTag("ACHD");
constexpr std::uint32_t TagSCVR = MakeTag("SCVR");
constexpr std::uint32_t TagACVR = MakeTag("ACVR");
constexpr std::uint32_t TagSCDT = MakeTag("SCDT");
constexpr std::uint32_t TagACDT = MakeTag("ACDT");
constexpr std::uint32_t TagSCTX = MakeTag("SCTX");
constexpr std::uint32_t TagACTX = MakeTag("ACTX");
constexpr std::uint32_t TagDELE = MakeTag("DELE");

// The rows follow the type numbers used throughout: 0 short, 1 long, 2 float, the same order as
// names_ and the letters in FindLocal.
const char* const kTypeWords[3][2] = {{"short", "shorts"}, {"long", "longs"}, {"float", "floats"}};

// The current sub-record's whole data, or false when it does not fit its
// record (reported by the file).
bool ReadChunk(VRK3File* file, std::vector<std::uint8_t>* out) {
    if (!file->CheckChunkFits()) return false;
    out->assign(file->GetChunkSize(), 0);
    // An empty sub-record counts as read without asking the file for data, since an empty vector
    // may have no buffer to pass.
    return out->empty() || file->GetChunkData(out->data(), 0);
}

} // namespace

Script::Script() {
    SetTag(TagSCPT);
    // The call names no script: the state it resets is not this object's own, so making a script,
    // even a temporary one, affects the editor run.
    ResetScriptRunState();
}

Script::~Script() {
    NoteScriptChanged();
}

const char* Script::GetID() {
    return header_.name;
}

void Script::SetText(const char* text) {
    text_ = text ? text : "";
    // Keeps an empty text apart from none: after SetText("") Save still writes a text sub-record,
    // after SetText(nullptr) it writes none.
    hasText_ = text != nullptr;
}

// ---------------------------------------------------------------------------
// Loading and saving

bool Script::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSCPT) return false;
    SetFlags(file->GetFormFlags());
    std::vector<std::uint8_t> bytes;
    bool compiled = false;
    bool named = false;
    std::uint32_t namesRead = 0;
    // A record too small for even one sub-record header has no current sub-record to read, so the
    // loop, which looks at one before it advances, must not start.
    if (file->GetFormSize() >= DataFileLayout::SubrecordHeaderSize) {
        do {
            const std::uint32_t tag = file->GetChunkTag();
            if (tag == TagSCHD || tag == TagACHD) {
                if (!ReadChunk(file, &bytes)) return false;
                header_ = ScriptHeader::FromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            } else if (tag == TagDELE) {
                SetDeleted(true);
            } else if (tag == TagSCVR || tag == TagACVR) {
                if (!ReadChunk(file, &bytes)) return false;
                varNames_.assign(bytes.begin(), bytes.end());
                // The extra zero ends the last name even when the block does not, so strlen in
                // BuildLocals stops inside the vector. It is left out of namesRead and of the
                // header's size.
                varNames_.push_back(0);
                namesRead = static_cast<std::uint32_t>(bytes.size());
                named = true;
            } else if (tag == TagSCDT || tag == TagACDT) {
                if (!ReadChunk(file, &bytes)) return false;
                data_ = bytes;
                compiled = true;
            } else if (tag == TagSCTX || tag == TagACTX) {
                if (!ReadChunk(file, &bytes)) return false;
                text_.assign(bytes.begin(), bytes.end());
                hasText_ = true;
            }
        } while (file->NextChunk());
    }
    // The header's sizes describe the blocks the record holds: a header that
    // disagrees is reported and corrected, so nothing reads or writes past them.
    if (!compiled) {
        ReportWarning("Script '%s' in file '%s' has not been compiled.\r\n", GetID(), file->GetName());
        data_.clear();
    } else if (header_.dataSize != data_.size()) {
        ReportWarning(
            "Script '%s' in file '%s' gives %u bytes of compiled code in its header but holds %u.\r\n",
            GetID(), file->GetName(), header_.dataSize, static_cast<unsigned>(data_.size()));
    }
    // Done in both cases: with no bytecode sub-record the size becomes 0, whatever the header
    // said.
    header_.dataSize = static_cast<std::uint32_t>(data_.size());
    if (!named) varNames_.clear();
    // A header that gives 20 bytes of names in a record without a names sub-record is reported and
    // set to 0.
    if (header_.varNamesSize != namesRead) {
        if (named || header_.varNamesSize != 0)
            ReportWarning(
                "Script '%s' in file '%s' gives %u bytes of variable names in its header but holds %u.\r\n",
                GetID(), file->GetName(), header_.varNamesSize, namesRead);
        header_.varNamesSize = namesRead;
    }
    // Has to come after the corrections, because it walks the names block by the header's size.
    BuildLocals();
    return true;
}

bool Script::Save(VRK3File* file) {
    if (!file) return false;
    // A linked script holds record handles in place of its IDs, and a script
    // without an ID could not be found again.
    if (IsLinked()) {
        ReportWarning("Script '%s' is linked for a run in the editor and was not saved.", GetID());
        return false;
    }
    if (!header_.name[0]) {
        ReportWarning(
            "A script without an ID was not saved.\r\nCompile it with a \"Begin\" line that names it.");
        return false;
    }
    WriteHeader(file);
    const auto headerBytes = header_.ToBytes();
    file->WriteChunk(TagSCHD, headerBytes.data(), ScriptHeader::Size);
    if (IsDeleted()) {
        const std::uint32_t zero = 0;
        file->WriteChunk(TagDELE, &zero, 4);
    }
    // The lengths come from the header, not from the vectors, which leaves the extra zero of
    // varNames_ out of the file. An empty block gets no sub-record.
    if (header_.varNamesSize) file->WriteChunk(TagSCVR, varNames_.data(), header_.varNamesSize);
    if (header_.dataSize) file->WriteChunk(TagSCDT, data_.data(), header_.dataSize);
    if (hasText_) file->WriteChunk(TagSCTX, text_.data(), static_cast<std::uint32_t>(text_.size()));
    file->CloseForm();
    return true;
}

bool Script::WriteRecord(VRK3File* file) {
    // Save already writes a deleted script in full with its DELE mark, so no separate path is
    // needed; its refusals apply here too.
    return Save(file);
}

// ---------------------------------------------------------------------------
// Compiled data and locals

void Script::SetCompiledData(const ScriptHeader& header, const std::uint8_t* bytecode, const char* names,
                             bool link) {
    // The header comes first, as the copies below take their sizes from it. The bytecode and names
    // passed in must not lie in this script's own blocks, which are emptied before the copying.
    header_ = header;
    data_.clear();
    if (header_.dataSize && bytecode)
        data_.assign(bytecode, bytecode + header_.dataSize);
    else
        header_.dataSize = 0;
    // A size given with a null pointer becomes 0, so the header does not promise bytes that are
    // not held.
    varNames_.clear();
    if (header_.varNamesSize && names) {
        varNames_.assign(names, names + header_.varNamesSize);
        varNames_.push_back(0);
    } else {
        header_.varNamesSize = 0;
    }
    BuildLocals();
    // Linking works on the copied bytecode, so it comes last and leaves the caller's buffer as it
    // was.
    if (link) ResolveReferences();
}

void Script::BuildLocals() {
    NoteScriptChanged();
    locals_.ClearWatched();
    // Every rebuild drops the values the locals had, even when the counts stay the same.
    locals_.Reset(header_.shortCount, header_.longCount, header_.floatCount);
    // The names follow one another in the block, shorts first; a name past
    // the end of the block is null.
    const std::uint32_t counts[3] = {header_.shortCount, header_.longCount, header_.floatCount};
    // One offset runs through all three types while the index restarts for each. With two shorts,
    // one long and the block "a", "b", "c", the offsets are 0, 2 and 4: "a" and "b" are shorts 0
    // and 1, and "c" is long 0.
    std::uint32_t offset = 0;
    const std::uint32_t size = header_.varNamesSize;
    for (int type = 0; type < 3; ++type) {
        names_[type].assign(counts[type], nullptr);
        for (std::uint32_t i = 0; i < counts[type]; ++i) {
            if (offset >= size) break;
            names_[type][i] = varNames_.data() + offset;
            offset += static_cast<std::uint32_t>(std::strlen(varNames_.data() + offset)) + 1;
        }
    }
}

bool Script::IsDifferent(const ScriptHeader& header, const std::uint8_t* bytecode, const char* names) const {
    // Case is ignored for the script's ID only; the names of the locals are compared byte by byte
    // below.
    if (!platform::EqualsNoCase(header.name, header_.name)) return true;
    // Equal sizes are settled here first, so the memcmp calls below stay within this script's
    // blocks.
    if (header.shortCount != header_.shortCount || header.longCount != header_.longCount ||
        header.floatCount != header_.floatCount || header.dataSize != header_.dataSize ||
        header.varNamesSize != header_.varNamesSize)
        return true;
    if (header.dataSize && (!bytecode || std::memcmp(bytecode, data_.data(), header.dataSize) != 0))
        return true;
    if (header.varNamesSize && (!names || std::memcmp(names, varNames_.data(), header.varNamesSize) != 0))
        return true;
    return false;
}

std::int32_t Script::CountUses(DataHandler* handler) const {
    if (!handler) return 0;
    std::int32_t uses = 0;
    // Walks the whole object list on each call and counts objects, not the references placed from
    // them.
    for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext())
        if (object->GetScript() == this) ++uses;
    return uses;
}

char Script::FindLocal(const char* name, std::uint32_t* index) const {
    static constexpr char kKinds[3] = {'s', 'l', 'f'};
    if (!name) return 0;
    // With a name used twice, the first match wins, shorts before longs before floats. Names
    // missing from the block are skipped, and *index is left alone when nothing matches.
    for (int type = 0; type < 3; ++type)
        for (std::size_t i = 0; i < names_[type].size(); ++i)
            if (names_[type][i] && platform::EqualsNoCase(names_[type][i], name)) {
                if (index) *index = static_cast<std::uint32_t>(i);
                return kKinds[type];
            }
    return 0;
}

// Null has two meanings: an index out of range, which is reported, or a local whose name is
// missing from the block, which is not. Callers that need the value have to tell them apart.
const char* Script::NameAt(int type, std::uint32_t index, const char* verb) {
    if (index >= names_[type].size()) {
        ReportWarning("Trying to %s %s %u in script %s when there are only %u local %s.\r\n", verb,
                      kTypeWords[type][0], index, GetID(), static_cast<unsigned>(names_[type].size()),
                      kTypeWords[type][1]);
        return nullptr;
    }
    return names_[type][index];
}

const char* Script::GetShortName(std::uint32_t index) {
    return NameAt(0, index, "access");
}
const char* Script::GetLongName(std::uint32_t index) {
    return NameAt(1, index, "access");
}
const char* Script::GetFloatName(std::uint32_t index) {
    return NameAt(2, index, "access");
}

// ---------------------------------------------------------------------------
// Values

namespace {
// The values of a type in a locals set, or null when the index is not in it.
template <class T> T* ValueIn(std::vector<T>& values, std::uint32_t index) {
    // The pointer lasts until the vector is resized, so it is used at once and not kept.
    return index < values.size() ? &values[index] : nullptr;
}
} // namespace

std::int16_t Script::GetShort(std::uint32_t index, bool current) {
    // NameAt is called for its warning; the second test lets a nameless local through. With three
    // shorts but two names, short 2 has no name and its value is still read.
    if (!NameAt(0, index, "access") && index >= names_[0].size()) return 0;
    ScriptLocals* set = current && CurrentRunLocals() ? CurrentRunLocals() : &locals_;
    // The run's set may belong to another script and hold fewer values than this one has names, so
    // the index is checked again.
    const std::int16_t* value = ValueIn(set->Shorts(), index);
    return value ? *value : 0;
}

std::int32_t Script::GetLong(std::uint32_t index, bool current) {
    if (!NameAt(1, index, "access") && index >= names_[1].size()) return 0;
    // Without a current run the script's own values are read, even when current is asked for.
    ScriptLocals* set = current && CurrentRunLocals() ? CurrentRunLocals() : &locals_;
    const std::int32_t* value = ValueIn(set->Longs(), index);
    return value ? *value : 0;
}

float Script::GetFloat(std::uint32_t index, bool current) {
    // The index counts floats alone: 0 is the first float however many shorts and longs come
    // before it.
    if (!NameAt(2, index, "access") && index >= names_[2].size()) return 0.0f;
    ScriptLocals* set = current && CurrentRunLocals() ? CurrentRunLocals() : &locals_;
    const float* value = ValueIn(set->Floats(), index);
    return value ? *value : 0.0f;
}

void Script::SetShort(std::uint32_t index, std::int16_t value) {
    // An index out of range is reported with the verb "set" and the value is dropped.
    if (!NameAt(0, index, "set") && index >= names_[0].size()) return;
    if (std::int16_t* slot = ValueIn(locals_.Shorts(), index)) *slot = value;
}

void Script::SetLong(std::uint32_t index, std::int32_t value) {
    if (!NameAt(1, index, "set") && index >= names_[1].size()) return;
    if (std::int32_t* slot = ValueIn(locals_.Longs(), index)) *slot = value;
}

void Script::SetFloat(std::uint32_t index, float value) {
    if (!NameAt(2, index, "set") && index >= names_[2].size()) return;
    if (float* slot = ValueIn(locals_.Floats(), index)) *slot = value;
}
