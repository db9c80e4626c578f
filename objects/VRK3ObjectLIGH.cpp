/*
 * Handles light records: their file form, the model and light they put into a scene, their dialog
 * and their text columns. The block data_ is the shared centre, filled by Load, ReadDialog or an
 * import and read when the scene is built. Load3D goes from LoadModel on first use to a clone for
 * the reference, the optional radius circles and finally the point light. Script and sound IDs
 * wait for Resolve, and flag 8 records whether that has happened. The RadiusShown bit mirrors an
 * editor setting and is kept out of saved files.
 */
#include "objects/VRK3ObjectLIGH.h"

#include "engine/NiLines.h"
#include "engine/NiNode.h"
#include "engine/NiVertexColorProperty.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "objects/RecordData.h"
#include "objects/SceneLightAttachment.h"
#include "objects/SceneLightServices.h"
#include "platform/AsciiCase.h"
#include "records/CloneList.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorHooks.h"
#include "records/ModelCollision.h"
#include "records/ModelLoader.h"
#include "records/SceneHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t TagLIGH = MakeTag("LIGH");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagITEX = MakeTag("ITEX");
constexpr uint32_t TagLHDT = MakeTag("LHDT");
constexpr uint32_t TagSCRI = MakeTag("SCRI");
constexpr uint32_t TagSNAM = MakeTag("SNAM");
constexpr uint32_t TagDELE = MakeTag("DELE");

constexpr const char* NoIconText = "Inventory Image";
constexpr const char* NoSoundText = "Sound ID";
constexpr const char* AttachLightName = "AttachLight";

// The controls of the light template that the other object templates lack.
namespace LightControl {
constexpr int Radius = 1030;
constexpr int Time = 1035;
constexpr int Red = 1109;
constexpr int Green = 1033;
constexpr int Blue = 1110;
constexpr int Sound = 1451;
constexpr int Dynamic = 1400;
constexpr int Carried = 1578;
constexpr int Negative = 1401;
constexpr int Fire = 1006;
constexpr int OffByDefault = 1402;
constexpr int Flicker = 1036;
constexpr int FlickerSlow = 1038;
constexpr int Pulse = 1039;
constexpr int PulseSlow = 1040;
constexpr int NoEffect = 1041;
} // namespace LightControl

// Pairs a check box or button with the flag bit it shows, so FillDialog and ReadDialog can walk
// the same tables and stay in step.
struct FlagControl {
    int control;
    uint32_t flag;
};
constexpr FlagControl FlagBoxes[] = {
    {LightControl::Dynamic, LightFlag::Dynamic},           {LightControl::Carried, LightFlag::Carried},
    {LightControl::Negative, LightFlag::Negative},         {LightControl::Fire, LightFlag::Fire},
    {LightControl::OffByDefault, LightFlag::OffByDefault},
};
// The NoEffect button stands for none of these and has no bit of its own, so the dialog code
// handles it apart.
constexpr FlagControl EffectButtons[] = {
    {LightControl::Flicker, LightFlag::Flicker},
    {LightControl::FlickerSlow, LightFlag::FlickerSlow},
    {LightControl::Pulse, LightFlag::Pulse},
    {LightControl::PulseSlow, LightFlag::PulseSlow},
};
// What only a light that can be carried has.
constexpr int CarriedControls[] = {DialogControl::Weight, LightControl::Time,
                                   DialogControl::Value,  LightControl::OffByDefault,
                                   DialogControl::Name,   DialogControl::InventoryImage};

uint32_t AtLeastMinimum(uint32_t radius) {
    return std::max(radius, VRK3ObjectLIGH::MinimumRadius);
}

// A colour number of the dialog, kept to its channel so a large red never
// reaches green.
uint8_t Channel(uint32_t value) {
    // Limits instead of wrapping: 300 gives 255, where a plain cast would give 300 - 256 = 44.
    return static_cast<uint8_t>(std::min<uint32_t>(value, 255));
}

NiNode* AttachPoint(NiNode* node) {
    // A model can name the place for its light with a node called AttachLight. Without one, or
    // when the object of that name is not a node and so cannot have children, the given node
    // itself is used. A null node gives null.
    NiAVObject* found = node ? node->GetObjectByName(AttachLightName) : nullptr;
    auto* point = NiDynamicCast<NiNode>(found);
    return point ? point : node;
}

void ExportFieldsOf(VRK3Object* object, TextExportFile& file) {
    static_cast<VRK3ObjectLIGH*>(object)->ExportFields(file);
}

void ImportColumns(VRK3Object* object, TextImportFile& file) {
    auto* light = static_cast<VRK3ObjectLIGH*>(object);
    // Works on a copy that is stored once at the end, so a missing number column keeps its current
    // value. Columns 1 to 3 are the type, ID and name; weight starts at 4, matching ExportFields.
    LightData data = light->GetLightData();
    if (char* weight = file.Column(4)) data.weight = ParseFloatField(weight);
    if (char* value = file.Column(5)) data.value = ParseIntField(value);
    if (char* time = file.Column(6)) data.time = ParseIntField(time);
    if (char* radius = file.Column(7)) {
        const int number = ParseIntField(radius);
        // A negative number becomes 0 before the cast, since -5 would otherwise turn into
        // 4294967291 and pass the minimum.
        data.radius = AtLeastMinimum(number < 0 ? 0u : static_cast<uint32_t>(number));
    }
    char* red = file.Column(8);
    char* green = file.Column(9);
    char* blue = file.Column(10);
    if (red || green || blue) {
        data.red = static_cast<uint8_t>(ParseIntField(red));
        data.green = static_cast<uint8_t>(ParseIntField(green));
        data.blue = static_cast<uint8_t>(ParseIntField(blue));
        data.reserved = 0;
    }
    light->SetLightData(data);
}

const ObjectTextKind LightText{TagLIGH, "Light Data Export Complete.", &ExportFieldsOf, &ImportColumns};

} // namespace

VRK3ObjectLIGH::VRK3ObjectLIGH() {
    SetTag(TagLIGH);
    SetFlag8(true);
}

VRK3ObjectLIGH::~VRK3ObjectLIGH() {
    AssignString(&name_, nullptr);
    AssignString(&model_, nullptr);
    AssignString(&icon_, nullptr);
}

bool VRK3ObjectLIGH::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagLIGH) return false;
    SetFlags(file->GetFormFlags());
    // Drops the links of an earlier load: a later version of the record without SCRI or SNAM must
    // end up with no script or sound, and IDs that do come need a fresh Resolve.
    SetFlag8(false);
    script_.SetID(nullptr);
    sound_.SetID(nullptr);
    ObjectRecordText::Buffer text;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagMODL:
            ObjectRecordText::Read(file, text);
            SetModel(text);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetName(text);
            break;
        case TagITEX:
            ObjectRecordText::Read(file, text);
            SetIcon(text);
            break;
        case TagLHDT:
            RecordData::ReadBlockOver(file, &data_, sizeof data_);
            // Raised right after reading, so a smaller radius in the file does not reach the
            // scene.
            data_.radius = AtLeastMinimum(data_.radius);
            break;
        case TagSCRI:
            script_.ReadID(file);
            break;
        case TagSNAM:
            sound_.ReadID(file);
            break;
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    if (!file->IsReadAhead()) TakeRadiusShown();
    return true;
}

// Makes the bit match the editor's setting, whatever a file or the dialog left in it; Load3D later
// tests the bit and not the setting. Load skips this for a file that is read ahead, where the bit
// stays as read.
void VRK3ObjectLIGH::TakeRadiusShown() {
    if (IsLightRadiusShown())
        data_.flags |= LightFlag::RadiusShown;
    else
        data_.flags &= ~LightFlag::RadiusShown;
}

bool VRK3ObjectLIGH::Save(VRK3File* file) {
    if (!file) return false;
    // The flags are changed below for the file's sake and restored at the end, so the radius
    // display, and the off-by-default choice of a light that is not carried, outlast a save in
    // memory.
    const uint32_t flags = data_.flags;
    data_.flags &= ~LightFlag::RadiusShown;
    WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, GetID());
    ObjectRecordText::Write(file, TagMODL, model_);
    // Name and icon are written for carried lights alone. An icon equal to the dialog's template
    // text is no real path and is left out.
    if (data_.flags & LightFlag::Carried) {
        if (name_) ObjectRecordText::Write(file, TagFNAM, name_);
        if (icon_ && !platform::EqualsNoCase(icon_, NoIconText))
            ObjectRecordText::Write(file, TagITEX, icon_);
    } else {
        // A light that stays where it is placed weighs nothing and never burns out.
        data_.flags &= ~LightFlag::OffByDefault;
        data_.weight = 0.0f;
        data_.time = -1;
    }
    file->WriteChunk(TagLHDT, &data_, sizeof data_);
    script_.Save(file);
    sound_.Save(file);
    file->CloseForm();
    data_.flags = flags;
    return true;
}

void VRK3ObjectLIGH::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagLIGH) return;
    auto* other = static_cast<VRK3ObjectLIGH*>(source);
    SetID(other->GetID());
    SetName(other->name_);
    ReleaseModel(); // the next display loads the new model
    SetModel(other->model_);
    SetIcon(other->icon_);
    data_ = other->data_;
    SetPersistent(other->IsPersistent());
    script_.CopyFrom(other->script_);
    sound_.CopyFrom(other->sound_);
    // The links are copied in whatever state they had, so the resolved mark has to come from the
    // source as well.
    SetFlag8(other->IsResolved());
    SetBlocked(other->IsBlocked());
}

const char* VRK3ObjectLIGH::GetName() {
    return name_ ? name_ : EmptyRecordText;
}

const char* VRK3ObjectLIGH::GetIcon() {
    return icon_ ? icon_ : EmptyRecordText;
}

const char* VRK3ObjectLIGH::GetModel() {
    return model_ ? model_ : EmptyRecordText;
}

Script* VRK3ObjectLIGH::GetScript() {
    return script_.GetScript();
}

VRK3Sound* VRK3ObjectLIGH::GetSound() {
    return sound_.GetSound();
}

float VRK3ObjectLIGH::GetWeight() {
    return data_.weight;
}

int32_t VRK3ObjectLIGH::GetValue() {
    return data_.value;
}

void VRK3ObjectLIGH::Resolve(DataHandler* handler) {
    script_.Resolve(handler, GetID());
    sound_.Resolve(handler, GetID());
    // Marks the IDs as looked up; SetScriptID and SetSoundID clear the mark again when they store
    // a new one.
    SetFlag8(true);
}

void VRK3ObjectLIGH::SetModel(const char* path) {
    AssignString(&model_, path);
}

void VRK3ObjectLIGH::SetName(const char* name) {
    AssignString(&name_, name);
}

void VRK3ObjectLIGH::SetIcon(const char* path) {
    AssignString(&icon_, path);
}

void VRK3ObjectLIGH::SetScriptID(const char* id) {
    script_.SetID(id);
    SetFlag8(false);
}

void VRK3ObjectLIGH::SetSoundID(const char* id) {
    sound_.SetID(id);
    SetFlag8(false);
}

void VRK3ObjectLIGH::SetSoundRecord(VRK3Form* sound) {
    sound_.SetRecord(sound);
}

// ---------------------------------------------------------------------------
// The scene

bool VRK3ObjectLIGH::LoadMarkerModel() {
    ModelLoader* loader = GetModelLoader();
    if (!loader) return SceneNodeField() != nullptr;
    return TakeLoadedModel(loader->LoadNIF("Meshes\\marker_light.nif"));
}

bool VRK3ObjectLIGH::LoadModel() {
    // A light need not have a model. The marker stands in for it, and Load3D tests model_ again to
    // treat the two cases differently.
    if (model_) {
        if (!AnimatedObject::LoadModel()) return false;
    } else if (!LoadMarkerModel()) {
        return false;
    }
    NiAVObject* root = SceneNodeField();
    if (!root) return false;
    // A bare shape cannot hold children, but the light has to be attached to something. The shape
    // goes under the new node before the field is overwritten, so a reference to it remains
    // throughout.
    if (!NiIsKindOf<NiNode>(root)) {
        RefPtr<NiNode> holder = MakeRef<NiNode>();
        holder->AttachChild(root);
        SceneNodeField() = holder.Get();
    }
    // A root other records share keeps its name (the loader's roots are not ours to change).
    if (SceneNodeField()->GetRefCount() <= 2) SceneNodeField()->SetName(GetID());
    return true;
}

RefPtr<NiNode> VRK3ObjectLIGH::Load3D(VRK3Object* reference) {
    CloneList* clones = MakeCloneList();
    if (!clones) return nullptr;
    // The model is loaded on first use and kept as the scene node; later calls clone it. Collision
    // and bounds are therefore prepared once for the shared model, not for each reference.
    if (!SceneNodeField() && LoadModel()) {
        ProcessModelCollision(this, nullptr);
        ComputeBounds();
    }
    NiAVObject* model = SceneNodeField();
    if (!model) return nullptr;
    RefPtr<NiNode> holder;
    if (!model_) {
        holder = MakeRef<NiNode>();
        holder->SetName(GetID());
    }
    // FlagNoCameraCollision is looked at inside this test, so it counts here just when
    // FlagNoCollision is set too.
    if (HasFlag(FlagNoCollision) && reference) {
        reference->SetFlag10(true);
        if (HasFlag(FlagNoCameraCollision)) reference->SetFlag8000(true);
    }
    // The failures above return before this line, so they leave no entry in the list that
    // Rebuild3D walks.
    clones->AddClone(reference);
    RefPtr<NiObject> copy = model->Clone();
    auto* clone = NiDynamicCast<NiAVObject>(copy.Get());
    RefPtr<NiNode> instance = holder;
    if (holder) {
        if (clone) holder->AttachChild(clone);
    } else {
        // A cloned model serves as the instance itself when its root is a node. Otherwise a node
        // is put around it, because the circles and the light need a parent.
        instance = NiDynamicCast<NiNode>(clone);
        if (!instance) {
            instance = MakeRef<NiNode>();
            if (clone) instance->AttachChild(clone);
        }
    }
    instance->SetName(std::string("CLONE ") + GetID());
    if (data_.flags & LightFlag::RadiusShown) AttachRadiusDisplay(instance);
    CreateSceneLight(reference, instance);
    instance->UpdateProperties();
    return instance;
}

void VRK3ObjectLIGH::CreateSceneLight(VRK3Object* reference, NiNode* node) {
    if (!node) return;
    float scale = 1.0f / 255.0f;
    // A negative light takes brightness away: its colour is the same with the sign turned, so a
    // channel of 255 becomes -1.0 and one of 51 becomes -0.2.
    if (data_.flags & LightFlag::Negative) scale = -scale;
    const NiColor color{data_.red * scale, data_.green * scale, data_.blue * scale};
    RefPtr<NiPointLight> light = MakeRef<NiPointLight>();
    // Purely linear attenuation is the starting point; SetLightAttenuation gets the record's
    // radius further down and has to stay after these calls.
    light->SetConstantAttenuation(0.0f);
    light->SetLinearAttenuation(1.0f);
    light->SetQuadraticAttenuation(0.0f);
    light->SetName(GetID());
    AttachPoint(node)->AttachChild(light);
    ReplaceReferenceLight(reference, light);
    light->SetAmbientColor(NiColor::BLACK);
    light->MarkAsChanged();
    light->SetSpecularColor(NiColor::BLACK);
    light->MarkAsChanged();
    light->SetDiffuseColor(color);
    light->MarkAsChanged();
    SetLightAttenuation(light, data_.radius);
    light->SetDimmer(1.0f);
    light->MarkAsChanged();
    RedrawRenderWindow();
}

void VRK3ObjectLIGH::AttachRadiusDisplay(NiNode* node) {
    if (!node) return;
    constexpr int PointCount = 36;
    constexpr float Step = 0.17453293f; // ten degrees
    const float radius = static_cast<float>(data_.radius);
    const NiColorA colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    NiNode* parent = AttachPoint(node);
    // Draws three circles of the light's radius around the attach point: red in the XY plane,
    // green in YZ, blue in XZ. Point 9 lies at 90 degrees, so with a radius of 100 it is about (0,
    // 100, 0) on the red circle and (0, 0, 100) on the other two.
    for (int circle = 0; circle < 3; ++circle) {
        Point3 points[PointCount];
        NiColorA pointColors[PointCount];
        for (int i = 0; i < PointCount; ++i) {
            const float c = radius * std::cos(static_cast<float>(i) * Step);
            const float s = radius * std::sin(static_cast<float>(i) * Step);
            points[i] = circle == 0 ? Point3(c, s, 0) : circle == 1 ? Point3(0, c, s) : Point3(c, 0, s);
            pointColors[i] = colors[circle];
        }
        RefPtr<NiLines> lines =
            MakeRef<NiLines>(static_cast<uint16_t>(PointCount), points, pointColors, nullptr);
        lines->SetRotate(Matrix3::IDENTITY);
        lines->SetTranslate(0.0f, 0.0f, 0.0f);
        lines->SetName(GetModel());
        // The vertex colours are used as emissive colour, so the circles look the same whatever
        // light falls on them.
        RefPtr<NiVertexColorProperty> unlit = MakeRef<NiVertexColorProperty>();
        unlit->SetName("bound radius: vertexcolor");
        unlit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        unlit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        lines->AttachProperty(unlit);
        parent->AttachChild(lines);
        lines->UpdateProperties();
    }
}

void VRK3ObjectLIGH::AttachToCell(NiPointLight* light, VRK3Form* cell, bool priority) {
    AttachLightToCell(light, cell, data_.radius, data_.flags, priority);
}

bool VRK3ObjectLIGH::UpdateLight(NiPointLight*) {
    return false;
}

void VRK3ObjectLIGH::ReleaseClones(VRK3Object* reference) {
    // The lights are detached first, while the reference can still be asked for its light; the
    // base class then releases the clone.
    DetachAllLights(GetReferenceLight(reference));
    AnimatedObject::ReleaseClones(reference);
}

bool VRK3ObjectLIGH::Rebuild3D(const char* modelPath) {
    CloneList* clones = GetCloneList();
    // With no clone listed there is no instance to swap, so the path is just stored.
    if (!clones || clones->Count() == 0) {
        SetModel(modelPath);
        return true;
    }
    // Each placed light is rebuilt in the place its old instance had.
    std::vector<std::pair<VRK3Object*, RefPtr<NiNode>>> placed;
    // Parents are noted before the nodes are detached, since a detached node no longer tells where
    // it was. The counted pointer keeps each parent alive in between. A reference without a node
    // gets a null parent and is passed over in the later loops.
    for (VRK3Object* reference : clones->GetClones()) {
        NiAVObject* node = reference->GetSceneNode();
        placed.emplace_back(reference, node ? node->GetParent() : nullptr);
    }
    for (auto& [reference, parent] : placed) {
        if (NiAVObject* node = reference->GetSceneNode(); node && parent) parent->DetachChild(node);
        reference->SetSceneNode(nullptr);
    }
    SetModel(modelPath);
    // Each reference is asked for its node again now that model_ holds the new path; one without a
    // node, or without an earlier parent, is left out.
    for (auto& [reference, parent] : placed) {
        auto* node = NiDynamicCast<NiNode>(reference->GetSceneNode());
        if (!node || !parent) continue;
        parent->AttachChild(node);
        node->Update(0.0f);
    }
    UpdateWorldObjectRoot();
    RelightWorld();
    return true;
}

// ---------------------------------------------------------------------------
// The dialog (template "Light")

void VRK3ObjectLIGH::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::Name, GetName());
    DialogSetText(dialog, DialogControl::ArtFile, GetModel());
    DialogSelectComboString(dialog, DialogControl::Script, script_.GetScriptID());
    // A missing icon shows the template text, which ReadDialog turns back into no icon.
    DialogSetText(dialog, DialogControl::InventoryImage, icon_ ? icon_ : NoIconText);
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    DialogSetUnsigned(dialog, LightControl::Radius, data_.radius);
    data_.radius = AtLeastMinimum(data_.radius);
    DialogSetInt(dialog, LightControl::Time, data_.time);
    DialogSetUnsigned(dialog, LightControl::Red, data_.red);
    DialogSetUnsigned(dialog, LightControl::Green, data_.green);
    DialogSetUnsigned(dialog, LightControl::Blue, data_.blue);
    if (sound_.IsSet()) DialogSetText(dialog, LightControl::Sound, sound_.GetID());
    for (const FlagControl& box : FlagBoxes)
        DialogSetChecked(dialog, box.control, (data_.flags & box.flag) != 0);
    for (const FlagControl& button : EffectButtons)
        DialogSetChecked(dialog, button.control, (data_.flags & button.flag) != 0);
    DialogSetChecked(dialog, LightControl::NoEffect, (data_.flags & LightFlag::Effects) == 0);
    const bool carried = (data_.flags & LightFlag::Carried) != 0;
    // Save follows the same line: for a light that is not carried it leaves out name and icon and
    // resets weight, time and off-by-default.
    for (int control : CarriedControls)
        DialogEnableControl(dialog, control, carried);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectLIGH::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetName(DialogGetText(dialog, DialogControl::Name).c_str());
    SetModel(DialogGetText(dialog, DialogControl::ArtFile).c_str());
    DataHandler* handler = DataHandler::Current();
    const std::string script = DialogGetText(dialog, DialogControl::Script);
    script_.SetScript(handler && !script.empty() ? handler->FindScript(script.c_str()) : nullptr);
    const std::string icon = DialogGetText(dialog, DialogControl::InventoryImage);
    SetIcon(platform::EqualsNoCase(icon.c_str(), NoIconText) ? nullptr : icon.c_str());
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value));
    data_.radius = DialogGetUnsigned(dialog, LightControl::Radius);
    data_.time = DialogGetInt(dialog, LightControl::Time);
    data_.red = Channel(DialogGetUnsigned(dialog, LightControl::Red));
    data_.green = Channel(DialogGetUnsigned(dialog, LightControl::Green));
    data_.blue = Channel(DialogGetUnsigned(dialog, LightControl::Blue));
    data_.reserved = 0;
    const std::string sound = DialogGetText(dialog, LightControl::Sound);
    // The template text leaves the link untouched; other text is looked up, and empty text gives a
    // null record.
    if (!platform::EqualsNoCase(sound.c_str(), NoSoundText))
        sound_.SetRecord(handler && !sound.empty() ? handler->GetSound(sound.c_str()) : nullptr);
    // Script and sound chosen above are records already looked up, so the light counts as
    // resolved.
    SetFlag8(true);
    // Each pass sets or clears just its own flag, so bits without a control in these tables are
    // kept.
    for (const FlagControl& box : FlagBoxes) {
        if (DialogIsChecked(dialog, box.control))
            data_.flags |= box.flag;
        else
            data_.flags &= ~box.flag;
    }
    for (const FlagControl& button : EffectButtons) {
        if (DialogIsChecked(dialog, button.control))
            data_.flags |= button.flag;
        else
            data_.flags &= ~button.flag;
    }
    // Comes after the effect buttons so that NoEffect wins over them.
    if (DialogIsChecked(dialog, LightControl::NoEffect)) data_.flags &= ~LightFlag::Effects;
    TakeRadiusShown();
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

// ---------------------------------------------------------------------------
// Text export and import

void VRK3ObjectLIGH::ExportFields(TextExportFile& file) {
    // ImportColumns relies on this order, with weight in column 4 and blue in column 10, so a new
    // field belongs at the end.
    file.WriteQuoted(GetID());
    file.WriteText(GetName());
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
    file.WriteInt(data_.time);
    file.WriteInt(static_cast<int>(data_.radius));
    file.WriteInt(data_.red);
    file.WriteInt(data_.green);
    file.WriteInt(data_.blue);
}

void ExportLightData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, LightText);
}

void ImportLightData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, LightText);
}
