#pragma once
// A static (STAT): scenery with an ID and a model only.
#include "records/BoundObject.h"

class VRK3ObjectSTAT : public BoundObject {
public:
    VRK3ObjectSTAT();
    ~VRK3ObjectSTAT() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    const char* GetModel() override;
    void SetModel(const char* path) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

private:
    char* model_ = nullptr;
};
