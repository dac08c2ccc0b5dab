/*
 * Loads and removes scenes and builds objects from templates, with all bookkeeping in one static
 * state. LoadScene does the real work at once; the asynchronous calls only queue a request, which
 * Step later carries out through LoadScene or RemoveScene. A scene holds no list of its objects:
 * membership is the scene each object points to, so RootObjects searches the whole world. The
 * persistent scene is kept apart from the loaded ones, which is why a single load leaves it alone.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// One queued load or unload. Stage 0 has not been seen by Step yet, stage 1 is carried out on the
// next Step. The operation is shared with the caller, who watches its progress there.
struct PendingOperation {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    int stage = 0;
    std::shared_ptr<SceneOperation> op;
};

struct SceneState {
    std::map<std::string, SceneBuilder> builders;     // ordered: deterministic listings
    std::map<std::string, TemplateBuilder> templates;
    std::vector<std::unique_ptr<Scene>> scenes;       // loaded scenes, load order
    std::unique_ptr<Scene> persistent;
    // Not owning: one of the loaded scenes, or null until GetActiveScene picks or creates one.
    Scene* active = nullptr;
    std::vector<PendingOperation> pending;
    int nextHandle = 1;
};

SceneState& SceneStatics() {
    static SceneState s;
    return s;
}

}  // namespace

Scene* SceneManager::NewScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    Scene* raw = scene.get();
    scene->_name = name;
    scene->_handle = SceneStatics().nextHandle++;
    scene->_loaded = true;
    SceneStatics().scenes.push_back(std::move(scene));
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : World::AllObjects(true))
        if (!o->Parent() && o->GetScene() == this && !o->IsDestroyRequested()) out.push_back(o);
    return out;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    SceneStatics().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return SceneStatics().builders.count(name) > 0; }

namespace {

void DestroySceneObjects(Scene* scene) {
    // RootObjects returns its own list, so destroying objects does not disturb this loop.
    for (GameObject* root : scene->RootObjects()) DestroyImmediate(root);
}

}  // namespace

// Objects go first, while the scene they point to still exists. The active pointer is cleared
// before the erase frees the scene, then falls back to the oldest scene left: removing active B
// from A, B, C makes A active. The caller's pointer dangles afterwards.
void SceneManager::RemoveScene(Scene* scene) {
    auto& s = SceneStatics();
    DestroySceneObjects(scene);
    scene->_loaded = false;
    if (s.active == scene) s.active = nullptr;
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it != s.scenes.end()) s.scenes.erase(it);
    if (!s.active && !s.scenes.empty()) s.active = s.scenes.front().get();
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto& s = SceneStatics();
    // Looked up before anything is removed, so an unknown name throws with the loaded scenes
    // untouched.
    auto it = s.builders.find(name);
    if (it == s.builders.end()) throw std::invalid_argument("Scene '" + name + "' is not registered");
    if (mode == LoadSceneMode::Single) {
        // RemoveScene erases from the scene list, so the loop below walks a copy of the pointers.
        std::vector<Scene*> old;
        for (auto& sc : s.scenes) old.push_back(sc.get());
        for (Scene* sc : old) RemoveScene(sc);
    }
    Scene* scene = NewScene(name);
    Scene* previousActive = s.active;
    // New objects go into the scene being built.
    s.active = scene;
    // Runs a copy, so a builder that registers its own name again does not replace the function
    // being executed.
    SceneBuilder builder = it->second;
    try {
        builder(*scene);
    } catch (const std::exception& e) {
        Log::Error("Building scene \"" + name + "\" failed: " + e.what());
    }
    // An additive load hands the active role back once building is over; with no previous active
    // scene, the new one keeps it.
    if (mode == LoadSceneMode::Additive && previousActive) s.active = previousActive;
    return scene;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    if (!HasScene(name)) {
        // An unknown name never reaches the queue: the caller gets an operation already done and
        // rejected, its progress still 0.
        op->_done = true;
        op->_completion.Reject("Scene '" + name + "' couldn't be loaded because it is not registered");
        return op;
    }
    SceneStatics().pending.push_back({name, mode, false, 0, op});
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneOperation>();
    if (!GetSceneByName(name)) {
        op->_done = true;
        op->_completion.Reject("Scene '" + name + "' is not loaded");
        return op;
    }
    SceneStatics().pending.push_back({name, LoadSceneMode::Single, true, 0, op});
    return op;
}

void SceneManager::Step() {
    auto& s = SceneStatics();
    if (s.pending.empty()) return;
    // Operations advance one stage per frame, in request order.
    std::vector<PendingOperation> work;
    // Builders may request further loads while this runs; taking the queue out first lets them
    // append to it without invalidating the loop.
    work.swap(s.pending);
    std::vector<PendingOperation> keep;
    for (auto& p : work) {
        // A request seen first in frame 10 only moves to 0.9 there; frame 11 does the load or
        // unload and sets 1.
        if (p.stage == 0) {
            p.op->_progress = 0.9f;
            p.stage = 1;
            keep.push_back(std::move(p));
            continue;
        }
        if (p.unload) {
            // Looked up again because the scene may have gone since the request; the unload then
            // simply completes.
            if (Scene* sc = GetSceneByName(p.name)) RemoveScene(sc);
        } else {
            LoadScene(p.name, p.mode);
        }
        p.op->_progress = 1.0f;
        p.op->_done = true;
        p.op->_completion.Resolve();
    }
    // Requests made while settling go after the ones still in flight.
    for (auto& p : s.pending) keep.push_back(std::move(p));
    s.pending = std::move(keep);
}

bool SceneManager::IsSceneLoaded(const std::string& name) { return GetSceneByName(name) != nullptr; }

// Names need not be unique, since additive loads can repeat one; the scene loaded earliest wins.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : SceneStatics().scenes)
        if (sc->_name == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = SceneStatics();
    if (!s.active) {
        if (s.scenes.empty()) NewScene("Untitled");
        s.active = s.scenes.front().get();
    }
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->_loaded || scene == SceneStatics().persistent.get()) return false;
    SceneStatics().active = scene;
    return true;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : SceneStatics().scenes) out.push_back(sc.get());
    return out;
}

Scene* SceneManager::PersistentScene() {
    auto& s = SceneStatics();
    // Created on first use and left out of the scene list, so lookups by name and LoadedScenes do
    // not report it.
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>();
        s.persistent->_name = PersistentSceneName;
        s.persistent->_handle = -1;
        s.persistent->_loaded = true;
    }
    return s.persistent.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Moving the root is enough, because removing a scene selects what to destroy by its
    // parentless objects.
    GameObject* root = object->Root();
    root->_scene = PersistentScene();
}

void SceneManager::MoveToScene(GameObject* rootObject, Scene* scene) {
    if (!rootObject || !scene || rootObject->Parent()) return;
    rootObject->_scene = scene;
}

void SceneManager::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    SceneStatics().templates[name] = std::move(builder);
}

bool SceneManager::HasTemplate(const std::string& name) { return SceneStatics().templates.count(name) > 0; }

// The object is created under its parent before the builder runs. Unlike in LoadScene, a builder's
// exception reaches the caller.
GameObject* SceneManager::Instantiate(const std::string& templateName, GameObject* parent) {
    auto it = SceneStatics().templates.find(templateName);
    if (it == SceneStatics().templates.end()) throw std::invalid_argument("Template '" + templateName + "' is not registered");
    GameObject* object = GameObject::Create(templateName, parent);
    TemplateBuilder builder = it->second;
    try {
        builder(*object);
    } catch (...) {
        // Never leave a half-built object in the scene.
        DestroyImmediate(object);
        throw;
    }
    return object;
}

// Builders and templates stay registered, and the handle counter runs on, so new scenes do not
// repeat earlier handles.
void SceneManager::Reset() {
    auto& s = SceneStatics();
    s.pending.clear();
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
}

void SceneManager::ClearRegistrations() {
    SceneStatics().builders.clear();
    SceneStatics().templates.clear();
}

}  // namespace Engine
