/*
 * Builds the news screen and its row in code and registers both builders with the scene manager.
 * The builders only create objects and connect the components' handles. The item texts come later
 * from NewsScreenManager, which instantiates the row template by the name set here and calls
 * Initialize on each row.
 */
#include "meta/news/NewsInstall.h"

#include "engine/core/ChildObjects.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "meta/news/NewsItemView.h"
#include "meta/news/NewsScreenManager.h"

namespace Ruvo::OutOfMatch::Screens::News {

namespace {

using Engine::Child;

// The view sits on the root because NewsScreenManager looks for it there. The button gets no
// listener here; the view adds it on its first Initialize.
void BuildItem(Engine::GameObject& object) {
    auto* view = object.AddComponent<NewsItemView>();
    view->button = object.AddComponent<Engine::UI::Button>();
    view->titleText = Child<Engine::UI::Text>(object, "Title");
    view->contentText = Child<Engine::UI::Text>(object, "Content");
    auto* pictureObject = Engine::GameObject::Create("Picture", &object);
    auto* picture = pictureObject->AddComponent<Utils::LoadedImageDisplay>();
    picture->container = pictureObject;
    picture->image = Child<Engine::UI::Image>(*pictureObject, "Image");
    view->loadedImageDisplay = picture;
}

void BuildScreen() {
    auto* root = Engine::GameObject::Create(NewsScreenManager::SCENE_NAME);
    auto* screen = root->AddComponent<NewsScreenManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->textItemTemplate = NEWS_ITEM_TEMPLATE;
    screen->textItemParent = Engine::GameObject::Create("Items", root);
    auto* noNews = Child<Engine::UI::Text>(*root, "NoNews");
    // Hidden at first, so the message does not show while the news is still being fetched;
    // PopulateScreen decides once the list is known.
    noNews->GetGameObject().SetActive(false);
    screen->noNewsText = noNews;
    Child<Engine::UI::Button>(*root, "Close")->OnClick().AddListener([screen] { screen->CloseCallback(); });
}

}  // namespace

void InstallNews() {
    Engine::SceneManager::RegisterTemplate(NEWS_ITEM_TEMPLATE, [](Engine::GameObject& item) { BuildItem(item); });
    Engine::SceneManager::RegisterScene(NewsScreenManager::SCENE_NAME, [](Engine::Scene&) { BuildScreen(); });
}

}  // namespace Ruvo::OutOfMatch::Screens::News
