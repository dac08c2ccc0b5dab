#pragma once
// A recycling list's data source whose rows are made from a scene template carrying a `Row`
// component on its root: the count and the filling are the owner's functions. A template
// that gives no object, or one without the component, makes no row (logged).
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/RecyclingScrollList.h"

namespace Engine::UI {

template <class Row>
class TemplateRowSource : public IRecyclingScrollListDataSource {
public:
    std::string templateName;
    std::function<int()> count;
    std::function<void(Row&, int)> init;  // a row just made
    std::function<void(Row&, int)> fill;  // a row reused or refreshed
    std::function<void(Row&)> beforeDestroy;

    int GetItemCount() override { return count ? count() : 0; }
    GameObject* CreateRow(GameObject& parent) override {
        GameObject* object = SceneManager::Instantiate(templateName, &parent);
        if (object && object->GetComponent<Row>()) return object;
        Log::Error("RecyclingScrollList: the row template \"" + templateName + "\" carries no row component");
        if (object) Destroy(object);
        return nullptr;
    }
    void InitRow(GameObject& row, int index) override {
        if (auto* r = row.GetComponent<Row>(); r && init) init(*r, index);
    }
    void FillRow(GameObject& row, int index) override {
        if (auto* r = row.GetComponent<Row>(); r && fill) fill(*r, index);
    }
    void BeforeDestroyRow(GameObject& row) override {
        if (auto* r = row.GetComponent<Row>(); r && beforeDestroy) beforeDestroy(*r);
    }
};

}  // namespace Engine::UI
