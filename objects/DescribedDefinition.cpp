/*
 * Adds the DESC text to the shared definition sub-records, trying its own tag first and passing
 * the rest to the base reader.
 */
#include "objects/DescribedDefinition.h"

#include "objects/RecordData.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagDESC = MakeTag("DESC");
}

bool DescribedDefinition::ReadSharedSubrecord(VRK3File* file) {
    if (file->GetChunkTag() != TagDESC) return DefinitionRecord::ReadSharedSubrecord(file);
    std::string text;
    RecordData::ReadWholeText(file, text);
    // Going through c_str() ends the description at the first zero byte in the text read.
    SetDescription(text.c_str());
    return true;
}

void DescribedDefinition::WriteDescription(VRK3File* file) {
    if (!description_.empty()) RecordData::WriteTextWithoutZero(file, TagDESC, description_.c_str());
}

bool DescribedDefinition::HasDescriptionOf(const DescribedDefinition& other) const {
    return SameDescription(GetDescription(), other.GetDescription());
}
