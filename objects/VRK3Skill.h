#pragma once
// One of the 27 skills (SKIL), held in place by the store and addressed by its
// index 0 to 26 (DataHandler::GetSkill); it has no ID, and its display name is
// a game setting (SkillTables.h). A data file redefines its governing
// attribute, specialization, the experience of each use action and its
// description. The deleted flag means that no loaded file defines it: the
// saver writes no deleted skill that does not come from a master.
#include "platform/WinTypes.h"
#include "records/VRK3Form.h"

#include <cstdint>

class TextExportFile;

class VRK3Skill : public VRK3Form {
public:
    static constexpr std::int32_t UseValueCount = 4;

    // The defaults (Reset).
    VRK3Skill();
    ~VRK3Skill() override;

    // SKDT (attribute, specialization, four use values), DESC, DELE; the
    // header's flags. The store reads INDX itself and gives the index.
    bool Load(VRK3File* file) override;
    // INDX, SKDT, then DESC (without a zero byte) when there is a description.
    bool Save(VRK3File* file) override;
    // The index, which identifies a deleted skill in a file.
    std::uint32_t GetIdentityIndex() override { return static_cast<std::uint32_t>(index_); }

    // Index -1, attribute and specialization 0, use values 1.0, no
    // description, unmodified, from no file, deleted.
    void Reset();

    std::int32_t GetIndex() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }
    std::int32_t GetAttribute() const { return attribute_; }
    void SetAttribute(std::int32_t attribute) { attribute_ = attribute; }
    std::int32_t GetSpecialization() const { return specialization_; }
    void SetSpecialization(std::int32_t specialization) { specialization_ = specialization; }
    // k is 0 to 3.
    float GetUseValue(std::int32_t k) const { return useValues_[k & 3]; }
    void SetUseValue(std::int32_t k, float value) { useValues_[k & 3] = value; }
    const char* GetDescription() const { return description_; }
    // A copy; null or empty gives none.
    void SetDescription(const char* text);

    // Attribute, specialization, use values and description (not the index);
    // marks the skill modified unless the store is reading files.
    void CopyFrom(const VRK3Skill* other);

    // The Skill dialog (combo 1082 of the skills; the dialog's user data holds
    // the skill shown): the use-value labels and edits, attribute 1156,
    // specialization 1157, description 1138.
    void FillDialog(win::HWND dialog, std::int32_t index);
    void ReadDialog(win::HWND dialog);
    bool IsDifferent(const VRK3Skill* other) const;
    // Reads the dialog into a temporary skill and takes it over when it
    // differs (undeleting this one); whether it did.
    bool ApplyDialog(win::HWND dialog);

    // The columns after the type: index, name, description, attribute,
    // specialization, the four use values.
    void ExportFields(TextExportFile& file);

private:
    std::int32_t index_ = -1;
    std::int32_t attribute_ = 0;
    std::int32_t specialization_ = 0;
    float useValues_[UseValueCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    char* description_ = nullptr;
};

// The store's 27 skills, to and from a text file ("skills.txt").
void ExportSkillData(const char* path, bool modifiedOnly);
void ImportSkillData(const char* path);
