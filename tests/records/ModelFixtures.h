#pragma once
// Models for the tests of the model loader, the collision processing and the
// keyframe extraction: scenes built in code and written as model files into a
// fresh game folder, with the archives up and a data handler (and so a model
// loader) in place.
#include "ArchiveTestFiles.h"
#include "engine/EngineMessage.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiNode.h"
#include "engine/NiStream.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/ModelLoader.h"
#include "records/VRK3Stream.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

// The editor's node classes are written under their own names.
inline std::vector<unsigned char> ModelBytes(std::initializer_list<NiObject*> tops) {
    RegisterEditorModelClasses();
    NiStream stream;
    for (NiObject* object : tops)
        stream.InsertObject(object);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(stream.Save(bytes)) << stream.GetLastErrorMessage();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Writes the objects as a model file; `path` is relative to the game folder.
inline void WriteModel(const std::string& path, std::initializer_list<NiObject*> tops) {
    archivetest::WriteBytes(path, ModelBytes(tops));
}

inline RefPtr<NiTriShape> Shape(const char* name, std::vector<Point3> vertices = {{0, 0, 0}, {1, 1, 1}}) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->Replace(uint16_t(vertices.size()), vertices.data());
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName(name);
    return shape;
}

inline RefPtr<NiNode> Node(const char* name, std::initializer_list<NiAVObject*> children = {}) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName(name);
    for (NiAVObject* child : children)
        node->AttachChild(child);
    return node;
}

// A node animated by a keyframe controller.
inline RefPtr<NiNode> AnimatedNode(const char* name) {
    RefPtr<NiNode> node = Node(name);
    RefPtr<NiKeyframeController> controller = new NiKeyframeController;
    controller->m_data = new NiKeyframeData;
    controller->SetTarget(node);
    return node;
}

// A game folder made the working directory, its files written by the test
// before Start brings up the archives and the data handler.
class GameFolder {
public:
    GameFolder() = default;
    ~GameFolder() {
        handler_.reset();
        if (started_) {
            ShutdownArchives();
            NiSetMessageFunction(previousMessages_);
        }
    }
    // The archives, the engine's messages routed into the warnings (as at
    // start-up) and the data handler.
    void Start() {
        previousMessages_ = NiSetMessageFunction(&EngineMessageToWarning);
        InitArchives();
        started_ = true;
        handler_ = std::make_unique<DataHandler>();
    }
    DataHandler& Handler() { return *handler_; }
    ModelLoader& Loader() { return *handler_->GetModelLoader(); }
    std::string Path() const { return folder_.Path(); }

private:
    archivetest::WorkFolder folder_;
    bool started_ = false;
    NiMessageFunction previousMessages_ = nullptr;
    std::unique_ptr<DataHandler> handler_;
};

} // namespace modeltest
