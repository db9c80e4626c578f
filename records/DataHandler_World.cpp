// The store's services to the world: the exterior cell under a point, placing
// references, the built-in objects, the removal of duplicate references and
// the check of every object's model file.
#include "records/CellServices.h"
#include "records/DataHandler.h"

#include "records/DataFileAccess.h"
#include "records/DataPath.h"
#include "records/ObjectList.h"
#include "records/ObjectTypes.h"
#include "records/PtrList.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "records/WorldGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Searched for as raw bytes in the model file; no model is parsed for it.
constexpr std::string_view EmbeddedTextureMark = "NiRawImageData";

// "x" in front of the file name, "Meshes\" in front of the folder.
std::string KeyframeMeshPath(const std::string& model) {
    // The folder keeps its trailing backslash, so "a\b.nif" becomes "Meshes\a\xb.nif" and a bare
    // "b.nif" becomes "Meshes\xb.nif".
    const size_t slash = model.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? "" : model.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? model : model.substr(slash + 1);
    return "Meshes\\" + folder + "x" + file;
}

} // namespace

// The third coordinate is ignored, as cells lie on a two-dimensional grid. `created` may be null;
// it is cleared first, so each early return reports an existing cell.
VRK3Form* DataHandler::GetOrCreateExteriorCell(float x, float y, float, bool* created) {
    if (created) *created = false;
    const CellServices& services = GetCellServices();
    // An interior that is currently shown wins over the grid: the point is then not looked up and
    // no exterior cell is made.
    if (services.currentInterior)
        if (VRK3Form* interior = services.currentInterior()) return interior;
    const int32_t gridX = CellGridOf(x);
    const int32_t gridY = CellGridOf(y);
    if (VRK3Form* cell = FindExteriorCell(gridX, gridY)) return cell;
    VRK3Form* cell = CreateExteriorCell("", gridX, gridY);
    // A failed creation returns null and leaves `created` false.
    if (cell && created) *created = true;
    return cell;
}

// The work is done by the installed cell service; without it nothing is placed and the result is
// null.
VRK3Object* DataHandler::CreateReference(VRK3Object* object, Point3* position, Point3* vector,
                                         bool* cellCreated, VRK3Object* reference, VRK3Form* cell) {
    const CellServices& services = GetCellServices();
    if (!services.createReference) return nullptr;
    return services.createReference(this, object, position, vector, cellCreated, reference, cell);
}

void DataHandler::CreateBuiltInObjects() {
    if (GetDataHandlerServices().createBuiltInObjects) GetDataHandlerServices().createBuiltInObjects(this);
}

// Adds up what the service removed from each cell and warns once at the end, or stays silent when
// the sum is zero. Without the service no cell is visited.
std::uint32_t DataHandler::RemoveDuplicateReferences() {
    const CellServices& services = GetCellServices();
    if (!services.removeDuplicateReferences) return 0;
    std::uint32_t removed = 0;
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        removed += services.removeDuplicateReferences(node->As<VRK3Form>());
    if (removed) ReportWarning("%d duplicate references were removed.\r\n", static_cast<int>(removed));
    return removed;
}

// A model counts as present under its own name or, failing that, under its "x" name. Objects that
// are deleted or name no model are passed over.
void DataHandler::VerifyObjectModels() {
    for (VRK3Object* object = objects_->First(); object; object = object->GetNext()) {
        const char* id = object->GetID();
        // Shown before the deleted check, so the status text moves on for skipped objects as well.
        ShowStatusText(2, id);
        if (object->IsDeleted()) continue;
        const int type = GetObjectTypeIndex(object->GetTag());
        // An unknown type is reported but does not end the check; the model is still looked for,
        // which is why the warning below guards its use of the type name.
        if (type < 0) ReportWarning("Object \"%s\" invalid type.\r\n", id);
        const std::string model = object->GetModel() ? object->GetModel() : "";
        if (model.empty()) continue;
        if (ResolveDataPath("Meshes\\" + model, nullptr) != kDataPathMissing) continue;
        std::string found;
        // `found` receives the path that was actually resolved, perhaps with "Data Files\" in
        // front, and that is the one to open.
        if (ResolveDataPath(KeyframeMeshPath(model), &found) != kDataPathMissing) {
            CheckEmbeddedTextures(found.c_str());
            continue;
        }
        ReportWarning("Model \"%s\" not found for %s \"%s\".\r\n", model.c_str(),
                      type >= 0 ? ObjectTypeNames[type] : "", id);
    }
}

// The whole file is searched, its last bytes too.
void CheckEmbeddedTextures(const char* path) {
    if (!path) return;
    std::unique_ptr<DataStream> stream = OpenDataStream(path, false);
    if (!stream || !stream->IsOpen()) return;
    const int64_t size = stream->Size();
    // This also stops a size of -1, which would turn into a huge number in the cast below.
    if (size < 16) return;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) return;
    // The length is given explicitly because model files hold zero bytes, at which a C string
    // search would stop.
    const std::string_view text(bytes.data(), bytes.size());
    if (text.find(EmbeddedTextureMark) == std::string_view::npos) return;
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize,
                  "Export \"%s\" again without textures embedded.\r\n", path);
    // The finished message goes through "%s" so that a percent sign in the path is not read as a
    // format.
    ReportWarning("%s", ScratchBuffers::Buffer1());
}
