/*
 * Holds the value of one game setting, whose row in the table of defaults fixes its name and type.
 * Reset, Load, Save and the setters touch just the member that matches the type. A text value
 * points either at the table's own text or at a heap copy in ownedText_, and FreeText drops both
 * pointers together.
 */
#include "objects/VRK3GameSetting.h"

#include "objects/RecordData.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr std::uint32_t TagGMST = MakeTag("GMST");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagSTRV = MakeTag("STRV");
constexpr std::uint32_t TagINTV = MakeTag("INTV");
constexpr std::uint32_t TagFLTV = MakeTag("FLTV");

char* CopyText(const char* text) {
    // Null and empty text both give null, which the class uses for "no text".
    if (!text || !*text) return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

VRK3GameSetting::VRK3GameSetting(std::uint32_t row)
    : row_(row < GameSettingCount ? row : GameSettingCount - 1), type_(GetGameSettingType(row_)) {
    Reset();
}

VRK3GameSetting::~VRK3GameSetting() {
    FreeText();
}

void VRK3GameSetting::FreeText() {
    // The table's text is not owned and is not deleted. text_ is cleared as well, since it may
    // point into the freed copy.
    delete[] ownedText_;
    ownedText_ = nullptr;
    text_ = nullptr;
}

void VRK3GameSetting::Reset() {
    const GameSettingDefault& row = GetGameSettingDefault(row_);
    SetTag(TagGMST);
    SetFlags(0);
    SetSourceFile(nullptr);
    FreeText();
    integer_ = 0;
    floating_ = 0.0f;
    switch (GetType()) {
    case GameSettingType::Text:
        // An empty default is stored as null, so Save writes no record for it.
        text_ = row.text && *row.text ? row.text : nullptr;
        break;
    case GameSettingType::Integer:
        integer_ = row.integer;
        break;
    case GameSettingType::Float:
        floating_ = row.floating;
        break;
    }
}

bool VRK3GameSetting::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagGMST) return false;
    const GameSettingType type = GetType();
    // The row is already chosen, so NAME is not looked at. A value of another type than the row's
    // is passed over.
    do {
        const std::uint32_t tag = file->GetChunkTag();
        if (tag == TagSTRV && type == GameSettingType::Text) {
            std::string text;
            // When the read fails the old text stays, and the loop goes on with the next
            // sub-record.
            if (!RecordData::ReadWholeText(file, text)) continue;
            FreeText();
            // The whole sub-record is the text: a zero inside it ends it early.
            ownedText_ = new char[text.size() + 1];
            std::memcpy(ownedText_, text.c_str(), text.size() + 1);
            text_ = ownedText_;
        } else if (tag == TagINTV && type == GameSettingType::Integer) {
            RecordData::ReadBlock(file, &integer_, 4);
        } else if (tag == TagFLTV && type == GameSettingType::Float) {
            RecordData::ReadBlock(file, &floating_, 4);
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3GameSetting::Save(VRK3File* file) {
    if (!file) return false;
    const GameSettingType type = GetType();
    // Decided before the header is written, so a setting without text leaves nothing in the file.
    if (type == GameSettingType::Text && !text_) return false;
    WriteHeader(file);
    const std::string_view name = GetGameSettingDefault(row_).name;
    file->WriteChunk(TagNAME, name.data(), static_cast<std::uint32_t>(name.size()));
    switch (type) {
    case GameSettingType::Text:
        // Text can be empty but not null after an empty STRV was loaded; such a record is written
        // with its NAME alone. The zero byte is not written.
        if (*text_) file->WriteChunk(TagSTRV, text_, static_cast<std::uint32_t>(std::strlen(text_)));
        break;
    case GameSettingType::Integer:
        file->WriteChunk(TagINTV, &integer_, 4);
        break;
    case GameSettingType::Float:
        file->WriteChunk(TagFLTV, &floating_, 4);
        break;
    }
    file->CloseForm();
    return true;
}

const char* VRK3GameSetting::GetShownText() const {
    return text_ ? text_ : GetGameSettingDefault(row_).text;
}

void VRK3GameSetting::SetText(const char* text) {
    if (GetType() != GameSettingType::Text) return;
    // Copied before the old text is freed, because the argument may point into it, as in
    // SetText(GetShownText()).
    char* copy = CopyText(text);
    FreeText();
    ownedText_ = copy;
    text_ = copy;
}

void VRK3GameSetting::SetInt(std::int32_t value) {
    if (GetType() == GameSettingType::Integer) integer_ = value;
}

void VRK3GameSetting::SetFloat(float value) {
    if (GetType() == GameSettingType::Float) floating_ = value;
}

std::string VRK3GameSetting::GetValueText() const {
    char text[64];
    switch (GetType()) {
    case GameSettingType::Float:
        // Four decimals: 0.5 becomes "0.5000". The largest float has 39 digits before the point,
        // which fits the 64 bytes.
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(floating_));
        return text;
    case GameSettingType::Integer:
        std::snprintf(text, sizeof text, "%d", integer_);
        return text;
    case GameSettingType::Text:
        break;
    }
    return GetShownText();
}
