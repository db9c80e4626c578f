#pragma once
// A definition record with a description of any length (sub-record DESC,
// written without a zero byte): races and classes.
#include "objects/DefinitionRecord.h"

#include <string>

class DescribedDefinition : public DefinitionRecord {
public:
    // Null when there is none.
    const char* GetDescription() const { return description_.empty() ? nullptr : description_.c_str(); }
    // A copy; null or empty gives none.
    void SetDescription(const char* text) { description_ = text ? text : ""; }

protected:
    // DESC, or what DefinitionRecord reads; false for any other sub-record.
    bool ReadSharedSubrecord(VRK3File* file);
    // DESC when there is a description.
    void WriteDescription(VRK3File* file);
    // Without regard to case; none differs from any text.
    bool HasDescriptionOf(const DescribedDefinition& other) const;

    std::string description_;
};
