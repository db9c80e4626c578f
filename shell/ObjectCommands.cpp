/*
 * Carries out editing commands on single object records: opening their dialogs, deleting and
 * restoring, renaming and copying, switching flags, and making new records from a spell or from
 * mesh files. The bool functions answer true when the change was made and false when it was
 * refused or cancelled. New records get their ID before they enter the data handler, because it
 * finds them by ID, and a type of 0 for an ID means that it is free. Copies and mesh objects pass
 * through MakeObject and StoreNewObject, while enchantments are added by the data handler's own
 * AddNewObject.
 */
#include "shell/ObjectCommands.h"

#include "dialogs/ObjectDialogParams.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/EnterString.h"
#include "records/ObjectCollection.h"
#include "records/ObjectTypes.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "shell/DialogRegistry.h"
#include "shell/DocumentState.h"
#include "shell/ObjectWindow.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "shell/UseReportDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace win;

namespace {

constexpr std::uint32_t TagCONT = MakeTag("CONT");
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
constexpr std::uint32_t TagSPEL = MakeTag("SPEL");
constexpr std::uint32_t TagENCH = MakeTag("ENCH");
constexpr std::uint32_t TagALCH = MakeTag("ALCH");
// Below the meshes folder a model path must stay shorter than this.
constexpr std::size_t kModelPathLimit = 32;

// The number is always passed, and printf-style functions ignore arguments the format doesn't use,
// so one helper serves texts with and without %d. Text beyond the scratch buffer's size is cut.
std::string Formatted(const char* format, const char* text, int number = 0) {
    char buffer[ScratchBuffers::kSize];
    std::snprintf(buffer, sizeof buffer, format, text, number);
    return buffer;
}

// The player's character and the objects every data set needs stay.
bool IsBuiltIn(VRK3Object* object) {
    // An installed service decides alone; IsDefaultObject is asked only when there is none.
    const DataHandlerServices& services = GetDataHandlerServices();
    return services.isBuiltInObject ? services.isBuiltInObject(object) : IsDefaultObject(object);
}

bool IsPlayer(VRK3Object* object) {
    return object->GetTag() == TagNPC_ && platform::EqualsNoCase(object->GetID(), "Player");
}

void AfterDeleteOrUndelete() {
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
}

bool Undelete(DataHandler* handler, VRK3Object* object) {
    const std::string question =
        Formatted("Undelete object '%s' and restore any of its references?", object->GetID());
    if (MessageBoxA(MainWindow, question.c_str(), "Are you sure?", MB_YESNO) != IDYES) return false;
    // The object is restored before its references, so that they come back to an object that is no
    // longer deleted.
    object->SetDeleted(false);
    object->SetModified(true);
    if (handler) handler->UndeleteReferencesOf(object);
    // The selection is emptied before the exterior grid reloads, so that it holds no reference
    // across the rebuilding of the cells.
    if (objectCollection) objectCollection->Clear(true);
    const WorldHooks& world = GetWorldHooks();
    if (TheWorld && world.reloadExteriorGrid) world.reloadExteriorGrid(TheWorld, true);
    AfterDeleteOrUndelete();
    return true;
}

// "Objects ID is not unique!" when a record has the ID (other than the
// object itself, which may take its own ID in other letters); true when free.
bool IDIsFree(DataHandler* handler, HWND owner, const char* id, VRK3Object* itself) {
    // Without a data handler uniqueness can't be checked, so the ID counts as taken and no message
    // appears.
    if (!handler) return false;
    // A rename passes the object and may find itself here. A copy passes null, so it always goes
    // on to the general test and can't take over its source's ID.
    if (itself && handler->FindObject(id) == itself) return true;
    const std::uint32_t tag = handler->GetTypeOfID(id);
    if (tag == 0) return true;
    const char* kind = tag ? GetObjectTypeName(tag) : nullptr;
    const std::string text = kind
                                 ? Formatted("Objects ID is not unique!\nPrevious object is type %s.", kind)
                                 : std::string("Objects ID is not unique!\nPrevious object type is unknown.");
    MessageBoxA(owner, text.c_str(), "Object ID Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Null comes back for an unknown tag, a kind without a maker, or a record that isn't an object.
// The caller owns the result until it is stored.
VRK3Object* MakeObject(std::uint32_t tag) {
    const RecordKind* kind = FindRecordKind(tag);
    if (!kind || !kind->make) return nullptr;
    VRK3Form* record = kind->make();
    // A record kind can exist for things that aren't objects. This test has to come before the
    // cast below, which checks nothing itself.
    if (GetObjectTypeIndex(tag) < 0) {
        delete record;
        return nullptr;
    }
    return static_cast<VRK3Object*>(record);
}

// A new object joins the store (object, spell and light lists and the ID map)
// and the Object Window.
void StoreNewObject(DataHandler* handler, VRK3Object* object) {
    // The caller must have set the ID already, since storing enters the object in the ID map under
    // it. The flags are set first, so the object is marked as changed by the time the window lists
    // it.
    object->SetFlag8(true);
    object->SetModified(true);
    handler->StoreObject(object);
    AddObjectToObjectWindow(object);
}

} // namespace

// Counts characters without the terminator. A container ID of 30 characters is cut to 23 by
// RenameOrCopyObject, while a spell keeps all 30.
std::size_t MaxObjectIDLength(std::uint32_t tag) {
    return tag == TagCREA || tag == TagCONT || tag == TagNPC_ ? 23 : 31;
}

HWND OpenObjectDialog(std::uint32_t tag, VRK3Object* object) {
    // The index also picks the dialog template, so ObjectTypeDialogTemplates must keep the order
    // of the object types. A null object is allowed, but a given one must carry the same tag.
    const int index = GetObjectTypeIndex(tag);
    if (index < 0 || (object && object->GetTag() != tag)) return nullptr;
    // The parameters live on this stack frame, so the dialog must take what it needs while it is
    // being created and may not keep the pointer.
    OBJECT_DIALOG_PARAMS params;
    params.tag = tag;
    params.object = object;
    return CreateRegisteredDialog(ObjectTypeDialogTemplates[index], MainWindow,
                                  reinterpret_cast<LPARAM>(&params));
}

HWND OpenUseReport(VRK3Object* object) {
    if (!object) return nullptr;
    return CreateRegisteredDialog(kUseReportTemplate, MainWindow, reinterpret_cast<LPARAM>(object));
}

bool DeleteOrUndeleteObject(DataHandler* handler, VRK3Object* object) {
    if (!object) return false;
    // Tested before everything else, so the player never reaches the undelete question, and a
    // deleted mark already on the record is removed.
    if (IsPlayer(object)) {
        object->SetDeleted(false);
        MessageBoxA(nullptr, "Deleting the Player Character can cause the game to crash.", "No.", MB_OK);
        return false;
    }
    // Comes before the default-object test, so a default object that is marked deleted can still
    // be restored.
    if (object->IsDeleted()) return Undelete(handler, object);
    if (IsBuiltIn(object)) {
        const std::string text =
            Formatted("Object '%s' is a Default Object and can not be deleted.", object->GetID());
        MessageBoxA(MainWindow, text.c_str(), "Can not delete object", MB_OK);
        return false;
    }
    // The count only chooses the wording: 0 asks simply, 1 speaks of its reference, and 3 gives
    // "is in use 3 times" with the plural.
    const int uses = object->GetUseCount();
    const std::string question =
        uses == 0 ? Formatted("Delete object '%s'?", object->GetID())
        : uses == 1
            ? Formatted("%s is in use 1 time.\nDelete it and its reference?", object->GetID())
            : Formatted("%s is in use %d times.\nDelete it and its references?", object->GetID(), uses);
    if (MessageBoxA(MainWindow, question.c_str(), "Are you sure?", MB_YESNO) != IDYES) return false;
    // The references go first, while the object is still undeleted. The record itself stays in
    // memory with its deleted mark, which is what lets Undelete bring it back later.
    if (handler) handler->DeleteReferencesOf(object);
    object->SetDeleted(true);
    object->SetModified(true);
    object->SetSceneNode(nullptr);
    AfterDeleteOrUndelete();
    return true;
}

bool RenameOrCopyObject(DataHandler* handler, HWND owner, VRK3Object* object, const char* text) {
    if (!object || !text || !handler) return false;
    // Text beyond the limit for this type is cut without a message, and the cut ID is the one
    // compared and checked below.
    std::string id(text, strnlen(text, MaxObjectIDLength(object->GetTag())));
    if (id.empty()) {
        MessageBoxA(owner, "All Objects must have an ID!", "No ID!", MB_OK);
        return false;
    }
    // Letter case counts here: another spelling of the same ID is a new ID.
    if (id == object->GetID()) return false;
    const bool copy = MessageBoxA(owner, "Create a new object?\nNo will rename this object.",
                                  "Create New Object?", MB_YESNO | MB_ICONQUESTION) == IDYES;
    // The check waits for the answer because the two cases differ: only a rename may keep its own
    // ID in other letters, as from "sword" to "Sword".
    if (!IDIsFree(handler, owner, id.c_str(), copy ? nullptr : object)) return false;
    if (copy) {
        VRK3Object* duplicate = MakeObject(object->GetTag());
        if (!duplicate) return false;
        duplicate->CopyFrom(object, false);
        // Set after CopyFrom, so the new ID stands whatever the copy brought over, and before
        // storing, which files the object under it.
        duplicate->SetID(id.c_str());
        StoreNewObject(handler, duplicate);
        return true;
    }
    // The old ID is copied because it is needed twice while the rename is under way: to find the
    // map entry and to detect a change of case only. Without the map step, lookups would still go
    // by the old ID.
    const std::string oldID = object->GetID();
    handler->GetObjectIDMap()->Rename(oldID.c_str(), id.c_str());
    // SetID keeps the letters of an ID that only changes case; a rename asks
    // for exactly the letters given.
    if (platform::EqualsNoCase(oldID, id)) object->SetID("");
    object->SetID(id.c_str());
    object->SetModified(true);
    // Objects that use this one are marked as changed too, since the ID they refer to is now a
    // different one.
    handler->MarkObjectUsersModified(object);
    return true;
}

bool ToggleAutoCalc(VRK3Object* object) {
    if (!object || object->IsBlocked()) return false;
    const std::uint32_t tag = object->GetTag();
    // Only spells, potions, enchantments and NPCs carry this switch; for any other type nothing is
    // changed or marked modified.
    if (tag != TagSPEL && tag != TagALCH && tag != TagENCH && tag != TagNPC_) return false;
    object->SetAutoCalc(!object->IsAutoCalc());
    object->SetModified(true);
    return true;
}

bool TogglePersistence(VRK3Object* object) {
    if (!object || object->IsBlocked()) return false;
    const std::uint32_t tag = object->GetTag();
    // Spells and enchantments are refused before anything is touched.
    if (tag == TagSPEL || tag == TagENCH) return false;
    if (object->IsPersistent()) {
        object->SetPersistent(false);
    } else {
        object->SetPersistent(true);
        // The warning comes only when persistence is switched on, and not for creatures and NPCs.
        // It doesn't undo the switch.
        if (tag != TagCREA && tag != TagNPC_) WarnPersistentMaster(object);
    }
    object->SetModified(true);
    return true;
}

bool TogglePCStartSpell(VRK3Object* object) {
    if (!object || object->IsBlocked() || object->GetTag() != TagSPEL) return false;
    // The tag test above makes this cast valid. Spell records of any type other than TypeSpell are
    // then refused.
    auto* spell = static_cast<VRK3ObjectSPEL*>(object);
    if (spell->GetSpellType() != VRK3ObjectSPEL::TypeSpell) return false;
    // The exclusive or flips this one bit and leaves the other spell flags as they were.
    spell->SetSpellFlags(spell->GetSpellFlags() ^ VRK3ObjectSPEL::FlagPCStartSpell);
    spell->SetModified(true);
    return true;
}

bool CopySpellToEnchanting(DataHandler* handler, HWND owner, VRK3Object* spell, int castType) {
    // The cast type must lie from 0 to 3, so the later narrowing to int8_t loses nothing.
    if (!handler || !spell || spell->GetTag() != TagSPEL || castType < 0 || castType > 3) return false;
    constexpr std::size_t limit = 31;
    std::string id = std::string(spell->GetID()) + "_EN";
    // The suffix may be cut. A 30-character ID plus "_EN" makes 33 and keeps only the underscore;
    // a 31-character ID loses the whole suffix, equals the spell's own ID and so leads into the
    // question below.
    id.resize(std::min(id.size(), limit));
    // Repeats until the ID is free or the user cancels. The shared buffer shows the rejected ID in
    // the dialog and brings the new text back, and the limit is set again for each round.
    while (handler->GetTypeOfID(id.c_str()) != 0) {
        EnterStringLimit = limit;
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", id.c_str());
        if (!RunEnterStringDialog(owner, "ID not unique. Enter new ID.")) return false;
        id.assign(ScratchBuffers::Buffer1(), strnlen(ScratchBuffers::Buffer1(), limit));
    }
    VRK3ObjectENCH* enchantment =
        CreateEnchantmentFromSpell(spell, static_cast<std::int8_t>(castType), id.c_str());
    // If the handler doesn't take the enchantment, it still belongs to this function and is
    // deleted here. Deleting null does nothing, so a failed creation can share this branch.
    if (!enchantment || !handler->AddNewObject(enchantment)) {
        delete enchantment;
        ReportWarning("Unable to add Enchanting '%s'.", id.c_str());
        return false;
    }
    enchantment->SetFlag8(true);
    AddObjectToObjectWindow(enchantment);
    return true;
}

bool TakesDroppedMeshFiles(std::uint32_t tag) {
    const int index = GetObjectTypeIndex(tag);
    // Relies on the order of the object types: every type up to and including creatures qualifies,
    // with potions added by name. Moving a type within that order changes what accepts dropped
    // files.
    return (index >= 0 && index <= GetObjectTypeIndex(TagCREA)) || tag == TagALCH;
}

int CreateObjectsFromMeshFiles(DataHandler* handler, std::uint32_t tag,
                               const std::vector<std::string>& paths) {
    if (!handler || !TakesDroppedMeshFiles(tag)) return 0;
    // Lowered once and compared with the lowered path, so the folder is found in any letter case.
    static const std::string folder = platform::ToLowerAscii("Data Files\\Meshes\\");
    int made = 0;
    // Each path is taken as a copy, because its slashes are rewritten for the search.
    for (std::string path : paths) {
        for (char& c : path)
            if (c == '/') c = '\\';
        const std::size_t at = platform::ToLowerAscii(path).find(folder);
        if (at == std::string::npos) continue;
        // Lowering ASCII letters keeps the length, so the position also fits the original path and
        // the model keeps its letters. "C:/Game/Data Files/Meshes/w/Axe.nif" gives the model
        // "w\Axe.nif" and, further down, the ID "Axe".
        const std::string model = path.substr(at + folder.size());
        // A model path of 31 characters passes and one of 32 is reported and skipped; the
        // remaining files are still handled.
        if (model.size() >= kModelPathLimit) {
            ReportWarning("Filename \"%s\" too long.\r\nMust be less than %d characters.\r\nThe object will "
                          "not be created.\r\n",
                          model.c_str(), static_cast<int>(kModelPathLimit));
            continue;
        }
        const std::size_t slash = model.rfind('\\');
        const std::string name = slash == std::string::npos ? model : model.substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        // Skips names without an extension and names such as ".nif", which would leave an empty
        // ID. Only the last dot counts, so "a.b.nif" becomes "a.b".
        if (dot == std::string::npos || dot == 0) continue;
        const std::string id = name.substr(0, dot);
        // A taken ID is passed over without a message. This also covers two files of the same name
        // from different folders in one drop, since the first is already stored when the second is
        // tested.
        if (handler->GetTypeOfID(id.c_str()) != 0) continue;
        VRK3Object* object = MakeObject(tag);
        if (!object) continue;
        object->SetID(id.c_str());
        object->SetModel(model.c_str());
        StoreNewObject(handler, object);
        ++made;
    }
    // Counts only the objects really made, so it can be lower than the number of paths.
    return made;
}
