// Every item kind, read from the bytes it writes, resolved against a store
// that holds what it names, writes the same bytes again.
#include "ObjectTestSupport.h"
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCONT.h"
#include "objects/ObjectKinds.h"
#include "objects/ToolObject.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Sound.h"
#include "records/RecordKinds.h"

#include <memory>

namespace {

using namespace object_test;

// Copies the block as it lies in memory, padding and byte order included, so a block passed here
// must have the same layout as the subrecord in the file.
template <class Block> std::string Bytes(const Block& block) {
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

std::string U16(uint16_t value) {
    return Bytes(value);
}

std::string U32(uint32_t value) {
    return Bytes(value);
}

// An NPCO entry is 36 bytes: a 4-byte count, then an id field of 32 bytes filled up with zeros.
// The id must fit that field. The count is signed, and the chest below uses -3 to show that a
// negative one survives.
std::string Npco(int32_t count, const char* id) {
    std::string entry(36, '\0');
    std::memcpy(entry.data(), &count, 4);
    std::memcpy(entry.data() + 4, id, std::strlen(id));
    return Subrecord("NPCO", entry);
}

// The texts and script most kinds write first.
std::string Head(const char* id, const char* name) {
    // The order matters, since the tests compare whole records byte by byte: id, model, then name.
    return Subrecord("NAME", Text(id)) + Subrecord("MODL", Text("i\\item.nif")) +
           Subrecord("FNAM", Text(name));
}

// Kept apart from the head because kinds place it differently: APPA and ARMO have the script
// before their data block, INGR and WEAP after it, and the PROB case has none.
const std::string Script = Subrecord("SCRI", Text("itemScript"));
const std::string Icon = Subrecord("ITEX", Text("i\\item.dds"));

// The kind is the four-letter tag used to look up the class; the record is both the input and the
// output expected from saving.
struct Case {
    const char* kind;
    std::string record;
};

// Builds one complete record for each kind under test, with its subrecords in the order in which
// that kind writes them. A name used here needs a matching object, script or sound in the
// fixture's store, or resolving would not stay free of reports.
std::vector<Case> Cases() {
    VRK3ObjectAPPA::Data apparatus;
    apparatus = {3, 1.5f, 2.0f, 40};
    VRK3ObjectINGR::Data ingredient;
    ingredient.weight = 0.1f;
    ingredient.value = 5;
    // Slot 0 alone is filled; the other slots keep the values of a new ingredient and must be
    // written back unchanged.
    ingredient.effects[0] = 17;
    ingredient.skills[0] = 4;
    ToolObject::Data tool{0.25f, 30, 1.25f, 25};
    ToolObject::Data repair{2.0f, 12, 0.0f, 0};
    // A repair item's block has its last two fields the other way round from ToolObject::Data:
    // uses at offset 8 and quality at offset 12. The bytes are therefore patched by hand to 10
    // uses and quality 1.5, which also shows that loading and saving both swap them.
    std::string repairBlock = Bytes(repair);
    const uint32_t uses = 10;
    const float quality = 1.5f;
    std::memcpy(repairBlock.data() + 8, &uses, 4);
    std::memcpy(repairBlock.data() + 12, &quality, 4);
    VRK3ObjectMISC::Data misc{0.5f, 100, VRK3ObjectMISC::KeyFlag};
    VRK3ObjectARMO::Data armor{0, 3.0f, 60, 120, 15, 12};
    VRK3ObjectCLOT::Data clothing;
    clothing.type = VRK3ObjectCLOT::Robe;
    clothing.weight = 2.5f;
    clothing.value = 7;
    clothing.enchantPoints = 40;
    VRK3ObjectBOOK::Data book{1.0f, 25, 1, -1, 50};
    VRK3ObjectWEAP::Data weapon;
    weapon.weight = 12.0f;
    weapon.value = 80;
    weapon.type = 1;
    weapon.health = 900;
    weapon.speed = 1.25f;
    weapon.reach = 1.0f;
    weapon.enchantPoints = 30;
    // Gives each damage byte its own value, 3, 4, 5 and so on, so that two swapped bytes would
    // show.
    for (int i = 0; i < VRK3ObjectWEAP::DamageCount; ++i)
        weapon.damage[i] = static_cast<uint8_t>(3 + i);
    weapon.flags = VRK3ObjectWEAP::IgnoresResistanceFlag | VRK3ObjectWEAP::SilverFlag;
    // Shared by the armor, clothing and weapon cases; the book names another enchantment,
    // readEnch, with a different cast type.
    const std::string enchantment = Subrecord("ENAM", Text("fireEnch"));

    // Some cases carry an edge of their own. LOCK, PROB and CONT have header flags that must come
    // back. ARMO has one INDX with both BNAM and CNAM and one with CNAM alone. LEVC lists wolf
    // twice, with INTV 3 before 1, so entries may be neither merged nor sorted. AMMO takes the
    // same WPDT block as WEAP.
    return {
        {"APPA",
         Record("APPA", Head("retort", "Retort") + Script + Subrecord("AADT", Bytes(apparatus)) + Icon)},
        {"INGR", Record("INGR", Head("root", "Root") + Subrecord("IRDT", Bytes(ingredient)) + Script + Icon)},
        {"LOCK",
         Record("LOCK", Head("pick", "Pick") + Subrecord("LKDT", Bytes(tool)) + Script + Icon, 0x400)},
        {"MISC", Record("MISC", Head("key", "Key") + Subrecord("MCDT", Bytes(misc)) + Script + Icon)},
        {"PROB", Record("PROB", Head("probe", "Probe") + Subrecord("PBDT", Bytes(tool)) + Icon, 0x2000)},
        {"REPA", Record("REPA", Head("hammer", "Hammer") + Subrecord("RIDT", repairBlock) + Script + Icon)},
        {"DOOR", Record("DOOR", Head("gate", "Gate") + Script + Subrecord("SNAM", Text("doorOpen")) +
                                    Subrecord("ANAM", Text("doorClose")))},
        {"ARMO", Record("ARMO", Head("helm", "Helm") + Script + Subrecord("AODT", Bytes(armor)) + Icon +
                                    Subrecord("INDX", std::string(1, '\0')) + Subrecord("BNAM", "partM") +
                                    Subrecord("CNAM", "partF") + Subrecord("INDX", std::string(1, '\1')) +
                                    Subrecord("CNAM", "partF") + enchantment)},
        {"CLOT", Record("CLOT", Head("robe", "Robe") + Subrecord("CTDT", Bytes(clothing)) + Script + Icon +
                                    Subrecord("INDX", std::string(1, '\3')) + Subrecord("BNAM", "partM") +
                                    enchantment)},
        {"BOOK",
         Record("BOOK", Head("scroll", "Scroll") + Subrecord("BKDT", Bytes(book)) + Script + Icon +
                            Subrecord("TEXT", "<p>Fire\r\n\tand ash") + Subrecord("ENAM", Text("readEnch")))},
        {"WEAP", Record("WEAP", Head("sword", "Sword") + Subrecord("WPDT", Bytes(weapon)) + Script + Icon +
                                    enchantment)},
        {"AMMO", Record("AMMO", Head("oldsword", "Old Sword") + Subrecord("WPDT", Bytes(weapon)) + Script)},
        {"LEVC", Record("LEVC", Subrecord("NAME", Text("pack")) + Subrecord("DATA", U32(1)) +
                                    Subrecord("NNAM", std::string(1, '\x32')) + Subrecord("INDX", U32(2)) +
                                    Subrecord("CNAM", Text("wolf")) + Subrecord("INTV", U16(3)) +
                                    Subrecord("CNAM", Text("wolf")) + Subrecord("INTV", U16(1)))},
        {"LEVI", Record("LEVI", Subrecord("NAME", Text("loot")) + Subrecord("DATA", U32(3)) +
                                    Subrecord("NNAM", std::string(1, '\0')) + Subrecord("INDX", U32(1)) +
                                    Subrecord("INAM", Text("dagger")) + Subrecord("INTV", U16(9)))},
        {"CONT", Record("CONT",
                        Subrecord("NAME", Text("chest")) + Subrecord("MODL", Text("c\\chest.nif")) +
                            Subrecord("FNAM", Text("Chest")) + Subrecord("CNDT", Bytes(200.0f)) +
                            Subrecord("FLAG", U32(0xB)) + Script + Npco(2, "dagger") + Npco(-3, "coin"),
                        0x400)},
    };
}

// Sets up a store with what the cases name, so that a loaded record can turn its names into links.
// Nothing is read from a plugin file here; the objects are put in by hand.
class ObjectItemsRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjectKinds();
        RegisterActorKinds();
        // Scripts and sounds go into record lists of their own, not among the objects. The lists
        // get the addresses of fixture members, which is why TearDown has to take them out again.
        handler_.GetRecordList(DataHandler::Scripts)->Append(&script_);
        open_.SetSoundID("doorOpen");
        close_.SetSoundID("doorClose");
        handler_.GetRecordList(DataHandler::Sounds)->Append(&open_);
        handler_.GetRecordList(DataHandler::Sounds)->Append(&close_);
        // The tags must suit the place that names them: BODY for the BNAM and CNAM parts of armor
        // and clothing, CREA for the LEVC entries. Objects made with new are handed to the store;
        // the fixture keeps no pointer to delete.
        for (const auto& [tag, id] : std::vector<std::pair<const char*, const char*>>{
                 {"BODY", "partM"}, {"BODY", "partF"}, {"CREA", "wolf"}})
            ASSERT_TRUE(handler_.AddNewObject(new TestObject(tag, id)));
        // The cast type is set to fit the item: used enchantments for what is worn or wielded, a
        // cast-once enchantment for the scroll.
        for (const auto& [id, castType] : std::vector<std::pair<const char*, int8_t>>{
                 {"fireEnch", VRK3ObjectENCH::CastWhenUsed}, {"readEnch", VRK3ObjectENCH::CastOnce}}) {
            auto* enchantment = new VRK3ObjectENCH();
            enchantment->SetID(id);
            enchantment->SetCastType(castType);
            ASSERT_TRUE(handler_.AddNewObject(enchantment));
        }
        // The dagger is named by both the LEVI and the CONT case, the coin by CONT alone.
        ASSERT_TRUE(handler_.AddNewObject(new TestObject("WEAP", "dagger", 2.0f)));
        ASSERT_TRUE(handler_.AddNewObject(new TestObject("MISC", "coin", 0.0f)));
    }
    void TearDown() override {
        // These lists point at members of this fixture, which are not the store's to delete, so
        // they are emptied before the store is cleared.
        for (int list : {DataHandler::Scripts, DataHandler::Sounds})
            handler_.GetRecordList(static_cast<DataHandler::RecordListKind>(list))->RemoveAll();
        handler_.ClearData();
    }

    GameFolder game_;
    DataHandler handler_;
    // Members are destroyed in reverse order, so the script and the sounds go before the handler.
    // By then TearDown has removed them from its lists, and no list is left with a dangling
    // pointer.
    TestForm script_{"SCPT", "itemScript"};
    VRK3Sound open_;
    VRK3Sound close_;
};

// Takes each case through load, resolve and save with a new object, made through the kind table
// just as for a tag found in a file.
TEST_F(ObjectItemsRoundTrip, EveryKindWritesTheBytesItRead) {
    for (const Case& item : Cases()) {
        SCOPED_TRACE(item.kind);
        QuietReports reports;
        // The table is filled by the two register calls in SetUp; without them the lookup would
        // find no kind.
        const RecordKind* kind = FindRecordKind(TagOf(item.kind));
        ASSERT_NE(kind, nullptr);
        std::unique_ptr<VRK3Object> record(dynamic_cast<VRK3Object*>(kind->make()));
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(LoadRecord(*record, item.record));
        // Loading stores names only. The links to other objects come with Resolve, which needs the
        // store.
        EXPECT_FALSE(record->IsResolved());
        record->Resolve(&handler_);
        // The contents of a container are resolved by a call of their own, after the container
        // itself.
        if (auto* container = dynamic_cast<VRK3ObjectCONT*>(record.get()))
            container->GetInventory().Resolve(&handler_, container);
        EXPECT_TRUE(record->IsResolved());
        // A name missing from the store would be reported, so zero shows that the case and the
        // fixture agree.
        EXPECT_EQ(reports.Count(), 0);
        EXPECT_EQ(SaveRecord(*record), item.record);
    }
}

// The copy is made while the loaded record still holds unresolved names, so those names have to be
// copied too. The copy alone is then resolved and saved, and it must write what the source was
// read from.
TEST_F(ObjectItemsRoundTrip, ACopyWritesTheSameBytes) {
    for (const Case& item : Cases()) {
        SCOPED_TRACE(item.kind);
        QuietReports reports;
        const RecordKind* kind = FindRecordKind(TagOf(item.kind));
        std::unique_ptr<VRK3Object> loaded(dynamic_cast<VRK3Object*>(kind->make()));
        std::unique_ptr<VRK3Object> copy(dynamic_cast<VRK3Object*>(kind->make()));
        ASSERT_TRUE(LoadRecord(*loaded, item.record));
        copy->CopyFrom(loaded.get(), false);
        EXPECT_FALSE(copy->IsResolved());
        copy->Resolve(&handler_);
        if (auto* container = dynamic_cast<VRK3ObjectCONT*>(copy.get()))
            container->GetInventory().Resolve(&handler_, container);
        // Only the kinds that take the persistent flag with a copy write it.
        const uint32_t tag = loaded->GetTag();
        const bool keepsPersistent =
            tag == MakeTag("CONT") || tag == MakeTag("WEAP") || tag == MakeTag("AMMO");
        // For the other kinds the flag is carried over by hand; otherwise a record loaded as
        // persistent would differ from its copy in the header alone.
        if (!keepsPersistent) copy->SetPersistent(loaded->IsPersistent());
        EXPECT_EQ(SaveRecord(*copy), item.record);
    }
}

// What the items name is saved with them, whether the store reads it into a
// class (body parts, lights) or keeps it as read (creatures and NPCs, while
// they have no class here).
TEST(ObjectItemsNamingRecordsKeptAsRead, AreSavedWithEverythingTheyName) {
    GameFolder game;
    QuietReports reports;
    RegisterObjectKinds();
    RegisterActorKinds();
    DataHandler handler;
    // The array reference takes a tag of exactly four letters plus the terminator; a string of
    // another length does not compile.
    const auto other = [](const char(&tag)[5], const char* id, uint32_t flags = 0) {
        return Record(tag, Subrecord("NAME", Text(id)) + Subrecord("MODL", Text("x\\kept.nif")), flags);
    };
    // Records expected in the saved file byte for byte. Between them they name body parts, a
    // creature, an NPC and a light, so both ways of keeping a record are covered.
    const std::string items[] = {
        Record("ARMO", Head("helm", "Helm") + Subrecord("AODT", std::string(24, '\0')) +
                           Subrecord("INDX", std::string(1, '\0')) + Subrecord("BNAM", "headM") +
                           Subrecord("CNAM", "headF")),
        Record("LEVC", Subrecord("NAME", Text("pack")) + Subrecord("DATA", U32(0)) +
                           Subrecord("NNAM", std::string(1, '\0')) + Subrecord("INDX", U32(2)) +
                           Subrecord("CNAM", Text("wolf")) + Subrecord("INTV", U16(1)) +
                           Subrecord("CNAM", Text("hunter")) + Subrecord("INTV", U16(4))),
        Record("LEVI", Subrecord("NAME", Text("loot")) + Subrecord("DATA", U32(0)) +
                           Subrecord("NNAM", std::string(1, '\0')) + Subrecord("INDX", U32(1)) +
                           Subrecord("INAM", Text("torch")) + Subrecord("INTV", U16(2))),
        Record("CONT", Subrecord("NAME", Text("chest")) + Subrecord("MODL", Text("c\\chest.nif")) +
                           Subrecord("CNDT", Bytes(50.0f)) + Subrecord("FLAG", U32(0x8)) + Npco(3, "torch")),
    };
    // The named records come first in the plugin, the items that name them after. The candle
    // differs from the torch by the flag 0x20, which marks it as deleted.
    std::string plugin = other("BODY", "headM") + other("BODY", "headF") + other("CREA", "wolf") +
                         other("NPC_", "hunter") + other("LIGH", "torch") + other("LIGH", "candle", 0x20);
    for (const std::string& item : items)
        plugin += item;
    // A deleted record is no item to hold: the chest drops its candles.
    const std::string chestHead = Subrecord("NAME", Text("chest2")) +
                                  Subrecord("MODL", Text("c\\chest.nif")) + Subrecord("CNDT", Bytes(50.0f)) +
                                  Subrecord("FLAG", U32(0x8));
    plugin += Record("CONT", chestHead + Npco(2, "candle"));
    ASSERT_TRUE(LoadPlugin(handler, plugin));
    ASSERT_NE(handler.FindObject("loot"), nullptr);
    EXPECT_EQ(handler.FindObject("wolf"), nullptr); // kept as read, not an object of the store
    // The second lookup also searches the records kept as read, so the wolf can be found and
    // counted as used although it is no object.
    ASSERT_NE(handler.FindObjectOrUnread("wolf"), nullptr);
    EXPECT_EQ(handler.FindObjectOrUnread("wolf")->GetTag(), MakeTag("CREA"));
    EXPECT_EQ(handler.FindObjectOrUnread("wolf")->GetUseCount(), 1); // the pack list's
    ASSERT_TRUE(handler.saveActiveData("Test.qvp", false));
    const std::string saved = RecordsOf("Data Files/Test.qvp");
    // Looks for each record anywhere in the file, so the order of the records is not tested. The
    // first four characters name the kind when one is missing.
    for (const std::string& item : items)
        EXPECT_NE(saved.find(item), std::string::npos) << item.substr(0, 4);
    // The second chest itself stays; its expected record is the same head without the NPCO entry.
    EXPECT_NE(saved.find(Record("CONT", chestHead)), std::string::npos);
    handler.ClearData();
}

} // namespace
