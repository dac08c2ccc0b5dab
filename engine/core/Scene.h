#pragma once
// Scenes built by code registered under the scene's name. A scene loads singly (replacing
// every scene but the persistent one) or additively, asynchronously with progress and a
// completion promise. Objects marked with DontDestroyOnLoad live in the persistent scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Promise.h"

namespace Engine {

class GameObject;

class Scene {
public:
    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    int BuildIndex() const { return _handle; }
    std::vector<GameObject*> RootObjects() const;

private:
    friend class SceneManager;
    friend class GameObject;
    std::string _name;
    int _handle = 0;
    bool _loaded = false;
};

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous scene load or unload.
class SceneOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    Promise<void> Completion() const { return _completion; }

private:
    friend class SceneManager;
    float _progress = 0.0f;
    bool _done = false;
    Promise<void> _completion;
};

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<void(GameObject&)>;

class SceneManager {
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    // Scene builders are registered by name; a builder creates the scene's objects.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);

    // Starts loading: the scene is built one frame later and activated the frame after
    // (progress 0 → 0.9 → 1). The completion promise resolves once the scene is loaded, or
    // rejects for an unknown scene name.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene now.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);

    static bool IsSceneLoaded(const std::string& name);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static std::vector<Scene*> LoadedScenes();
    static Scene* PersistentScene();

    // Keeps a root object (the object's root) across single loads.
    static void DontDestroyOnLoad(GameObject* object);
    static void MoveToScene(GameObject* rootObject, Scene* scene);

    // Templates: registered builders instantiated under a parent.
    static void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    static bool HasTemplate(const std::string& name);
    static GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr);

    // Internal: the loop advances pending loads once per frame.
    static void Step();
    static void Reset();
    static void ClearRegistrations();

private:
    static Scene* NewScene(const std::string& name);
    static void RemoveScene(Scene* scene);
};

}  // namespace Engine
