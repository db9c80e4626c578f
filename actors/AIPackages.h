#pragma once
// What every creature and NPC carries of AI: the AI data block (hello, fight,
// flee, alarm, the services it offers and its travel destinations) and an
// ordered list of AI packages (travel to a point, wander, escort, follow,
// activate). Both live inside the actor's record as sub-records: AIDT for the
// block, AI_T, AI_W, AI_E, AI_F and AI_A for the packages, a CNDT after an
// escort or follow package that names an interior destination cell.
//
// While files are read a package names its target and cell by ID; once the
// owner resolves its IDs (record flag 0x8) they are records. The operations
// that copy or free a list are told which form it is in, as the owner knows.
#include "engine/Point3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DataHandler;
class LinkList;
struct LinkListNode;
class VRK3File;
class VRK3Form;
class VRK3Object;

// The services an actor offers, one bit each; the 14 bits above these have
// no meaning to the editor and are kept as read.
namespace AIService {
constexpr std::uint32_t Weapons = 0x1;
constexpr std::uint32_t Armor = 0x2;
constexpr std::uint32_t Clothing = 0x4;
constexpr std::uint32_t Books = 0x8;
constexpr std::uint32_t Ingredients = 0x10;
constexpr std::uint32_t Picks = 0x20;
constexpr std::uint32_t Probes = 0x40;
constexpr std::uint32_t Lights = 0x80;
constexpr std::uint32_t Apparatus = 0x100;
constexpr std::uint32_t RepairItems = 0x200;
constexpr std::uint32_t Miscellaneous = 0x400;
constexpr std::uint32_t Spells = 0x800;
constexpr std::uint32_t MagicItems = 0x1000;
constexpr std::uint32_t Potions = 0x2000;
constexpr std::uint32_t Training = 0x4000;
constexpr std::uint32_t Spellmaking = 0x8000;
constexpr std::uint32_t Enchanting = 0x10000;
constexpr std::uint32_t Repair = 0x20000;
constexpr std::uint32_t All = 0x3FFFF;
} // namespace AIService

// The AI data block of one actor. The owning record sets its defaults.
class AIData {
public:
    std::uint16_t hello = 0;
    std::uint8_t fight = 0;
    std::uint8_t flee = 0;
    std::uint8_t alarm = 0;
    std::uint32_t services = 0;
    // The travel destinations (TravelDestination pointers, owned), or null
    // while the actor never had one.
    LinkList* destinations = nullptr;
};

// The largest finite float: a coordinate of an escort or follow package that
// is not set.
constexpr float AIUnsetCoordinate = 3.40282347e38f;

struct AIPack {
    enum Type : std::int32_t { Travel = 1, Wander = 2, Escort = 3, Follow = 4, Activate = 5 };
    virtual ~AIPack() = default;
    const std::int32_t type;
    // Always 1 for the packages the editor makes, copies and reads.
    std::uint8_t flag = 1;

protected:
    explicit AIPack(std::int32_t packType) : type(packType) {}
};

// What an escort, follow or activate package aims at: the object's ID while
// its owner is unresolved, the object record itself afterwards (never null
// then: a package whose target is missing is dropped).
struct AITarget {
    std::string id;
    VRK3Object* object = nullptr;
};

struct TravelPack : AIPack {
    TravelPack() : AIPack(Travel) {}
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct WanderPack : AIPack {
    WanderPack() : AIPack(Wander) {}
    std::uint16_t distance = 0;
    std::uint8_t duration = 0; // hours, 0 to 24
    std::uint8_t timeOfDay = 0;
    std::uint8_t idles[8] = {}; // "Idle 2" to "Idle 9"
};

// An escort package, and with type Follow a follow package (the same fields).
struct EscortPack : AIPack {
    explicit EscortPack(std::int32_t packType = Escort) : AIPack(packType) {}
    bool HasPoint() const {
        return x != AIUnsetCoordinate || y != AIUnsetCoordinate || z != AIUnsetCoordinate;
    }
    float x = AIUnsetCoordinate, y = AIUnsetCoordinate, z = AIUnsetCoordinate;
    std::uint8_t duration = 0; // hours, 0 to 24
    AITarget target;
    // The destination cell: its ID while unresolved, the cell record after;
    // neither means no destination cell.
    std::string cellID;
    VRK3Form* cell = nullptr;
};

struct FollowPack : EscortPack {
    FollowPack() : EscortPack(Follow) {}
};

struct ActivatePack : AIPack {
    ActivatePack() : AIPack(Activate) {}
    AITarget target;
};

// The sizes of the sub-records as written; longer ones are read cut to these.
namespace AILayout {
constexpr std::uint32_t AIDTSize = 12;
constexpr std::uint32_t TravelSize = 16;
constexpr std::uint32_t WanderSize = 14;
constexpr std::uint32_t EscortSize = 48;
constexpr std::uint32_t ActivateSize = 33;
constexpr std::uint32_t IDSize = 32; // a target ID with its zero
constexpr std::uint32_t CellIDLimit = 512;
} // namespace AILayout

// The hours a stored duration means: values above 24 are read as hundredths
// (500 is 5), and the result is held to 0 to 24; so 2400 is 24, 30 is 0.
std::uint8_t AIDurationFromFile(std::uint16_t stored);

struct TravelDestination;

// Reads the AI sub-records of one actor record in file order, the travel
// destinations too; the loader hands it every sub-record first. A CNDT
// belongs to the escort or follow package just before it, a DNAM to the
// DODT just before it; elsewhere they are ignored.
//
// Read ahead of the store (the file IsReadAhead), a DODT's destination is
// listed without its marker, since making one looks up the store's
// "TravelMarker" object; FinishReadAhead makes the markers on the store's
// thread, each in its place among the Load's warnings.
class AIRecordReader {
public:
    // npc: the destinations' markers are made as the NPC loader makes them.
    // Made at the start of the owner's Load.
    AIRecordReader(VRK3Object* owner, AIData& data, LinkList& packages, bool npc);
    // Handles the current sub-record when it is AIDT, AI_T, AI_W, AI_E,
    // AI_F, AI_A, CNDT, DODT or DNAM (true), and leaves any other (false).
    bool Read(VRK3File* file);
    // Makes the markers a Load read ahead left, in file order: before each,
    // `replay` is asked to report the Load's warnings that came before its
    // DODT (a count since the last call). A destination that gets no marker
    // goes, as it does in a Load in turn (and the list with it when that
    // leaves it empty).
    void FinishReadAhead(const std::function<void(std::size_t)>& replay);

private:
    // A destination read ahead, waiting for its marker.
    struct PendingMarker {
        TravelDestination* destination;
        Point3 position;
        Point3 rotation;
        std::size_t warningsBefore; // the Load's warnings before its DODT
    };

    VRK3Object* owner_;
    AIData& data_;
    LinkList& packages_;
    bool npc_;
    EscortPack* lastEscort_ = nullptr;
    TravelDestination* lastDestination_ = nullptr;
    std::size_t firstWarning_; // the captured warnings when the Load began
    std::vector<PendingMarker> pendingMarkers_;
};

// AIDT with the block's values.
void SaveAIData(const AIData& data, VRK3File* file);
// Every package of the list in order, each as its sub-record (AI_E and AI_F
// with their CNDT). Nothing for a null list or file.
void SaveAIPackList(LinkList* list, VRK3File* file);
void SaveAIPack(AIPack* pack, VRK3File* file);

// After loading: the targets and cells become records. A package whose target
// cannot be found is reported, freed and removed; a cell that cannot be found
// is reported and the package keeps no cell.
void ResolveAIPackList(LinkList* list, DataHandler* handler);
// The target look-ups ResolveAIPackList makes, made beforehand: targets[i]
// for the i-th node (null where it looks nothing up or finds nothing), for
// at most `most` nodes; the count of nodes when it is no more than that, else
// none is looked up and `most` + 1 is given. Only reads the list and the store.
std::uint32_t LookUpAIPackTargets(const LinkList* list, DataHandler* handler, VRK3Object** targets,
                                  std::uint32_t most);
// ResolveAIPackList with the targets from LookUpAIPackTargets (which nothing
// may have changed since) in place of looking them up.
void ResolveAIPackList(LinkList* list, DataHandler* handler, VRK3Object* const* targets);
// One package: false (and the package freed, the node's item null) when it is
// to be dropped. `target`: null, or the pointer to the looked-up target.
bool ResolveAIPack(AIPack* pack, LinkListNode* node, DataHandler* handler, VRK3Object* const* target = nullptr);

// A deep copy (targets and cells shared, IDs not yet resolved copied); null
// for a null list. The flag is kept for the callers that know the form.
LinkList* CopyAIPackList(LinkList* list, bool resolved);
// Frees every package and empties the list.
void ClearAIPackList(LinkList* list, bool resolved);
// ClearAIPackList, then the list itself.
void DeleteAIPackList(LinkList* list, bool resolved);
// Frees the package of one node and removes the node.
void RemoveAIPack(LinkList* list, LinkListNode* node);
// A new wander package: distance 512, 5 hours, idle chances 60, 20, 10.
WanderPack* AddDefaultWanderPack(LinkList* list);
// Whether an escort, follow or activate package aims at the object (the
// destination cells are not asked).
bool AIPackListUsesObject(LinkList* list, VRK3Object* object);

// Hello, fight, flee, alarm and services of src into dst, and a copy of src's
// destinations made for owner in place of dst's (deleted with their markers).
void CopyAIData(VRK3Object* owner, AIData* dst, AIData* src);
