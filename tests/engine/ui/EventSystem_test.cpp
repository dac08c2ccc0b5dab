/*
 * Drives the event system with simulated pointers and checks which handlers hear which events, and
 * in what order. Recorders and button listeners append strings to one log in the fixture, so
 * comparing a single vector checks both the events and their sequence. Tests build boxes under the
 * root, send down, move, up or cancel calls with a pointer id, and clear the log between phases.
 * The cases cover bubbling, unusable buttons, the hand-over from press to drag, failing handlers
 * and the selected field.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Records the press events it receives as "<name>.<event>".
class PressRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    std::string name;
    // Not owned. It has to be set before the first event arrives, because Hit dereferences it
    // without a check; AddRecorder points it at the fixture's log.
    std::vector<std::string>* log = nullptr;
    bool throwOnClick = false;
    void OnPointerDown(PointerEventData&) override { Hit("down"); }
    void OnPointerUp(PointerEventData&) override { Hit("up"); }
    void OnPointerClick(PointerEventData&) override {
        // Recorded before the throw, so the log shows the call even when the handler fails.
        Hit("click");
        if (throwOnClick) throw std::runtime_error("click handler broke");
    }

protected:
    void Hit(const char* e) { log->push_back(name + "." + e); }
};

// Also takes drags.
class Recorder : public PressRecorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { Hit("begin"); }
    void OnDrag(PointerEventData&) override { Hit("drag"); }
    void OnEndDrag(PointerEventData&) override { Hit("end"); }
};

class EventSystemTest : public Tests::UiTest {
protected:
    // The image gives the raycast something to hit; the button on the same object then handles the
    // press.
    Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 center, glm::vec2 size = {100, 100}) {
        Image* image = ImageBox(name, parent, center, size);
        auto* button = image->GetGameObject().AddComponent<Button>();
        // The name is captured by value because the listener runs long after this call, when the
        // reference parameter may be gone.
        button->OnClick().AddListener([this, name] { log.push_back(name + ".onClick"); });
        return button;
    }
    // R decides what the object handles: Recorder takes presses and drags, while PressRecorder
    // leaves drags to a handler further up.
    template <class R = Recorder>
    R* AddRecorder(GameObject* o, const std::string& name) {
        auto* r = o->AddComponent<R>();
        r->name = name;
        r->log = &log;
        return r;
    }
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    MakeButton("a", Root(), {100, 100});
    MakeButton("b", Root(), {300, 100});
    // At the default size of 100, "a" covers x 50 to 150 and "b" covers 250 to 350, so below 300
    // lands on "b" and 900 on neither.
    Click({100, 100});
    EXPECT_EQ(log, std::vector<std::string>{"a.onClick"});
    log.clear();
    // Released over the other button, or over nothing: no click anywhere.
    events->PointerDown(0, {100, 100});
    events->PointerUp(0, {300, 100});
    events->PointerDown(1, {100, 100});
    events->PointerUp(1, {900, 900});
    EXPECT_TRUE(log.empty());
    // Released back on the pressed button after wandering off: a click.
    events->PointerDown(0, {100, 100});
    events->PointerMove(0, {104, 100});
    events->PointerUp(0, {105, 100});
    EXPECT_EQ(log, std::vector<std::string>{"a.onClick"});
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
    Button* button = MakeButton("button", Root(), {200, 200}, {200, 200});
    // The centre is measured from the button's lower-left corner at (100, 100), so the icon sits
    // at (200, 200) on screen. It is the object hit, but has no handler, and the events climb to
    // the button.
    ImageBox("icon", &button->GetGameObject(), {100, 100}, {50, 50});
    AddRecorder(Root(), "root");
    Click({200, 200});
    // The button takes down, up and click; the root hears nothing.
    EXPECT_EQ(log, std::vector<std::string>{"button.onClick"});
    log.clear();
    // Neither this box nor anything between it and the root handles presses, so the root's
    // recorder gets them.
    ImageBox("loose", Root(), {800, 800}, {50, 50});
    Click({800, 800});
    EXPECT_EQ(log, (std::vector<std::string>{"root.down", "root.up", "root.click"}));
}

TEST_F(EventSystemTest, UnusableButtonsDoNotClickButStillCatchThePointer) {
    AddRecorder(Root(), "root");
    Button* off = MakeButton("off", Root(), {100, 100});
    off->SetInteractable(false);
    Button* grouped = MakeButton("grouped", Root(), {300, 100});
    grouped->GetGameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    Button* disabled = MakeButton("disabled", Root(), {500, 100});
    disabled->SetEnabled(false);
    Click({100, 100});
    Click({300, 100});
    // Empty means two things here: neither button clicked, and the press did not climb to the
    // root's recorder either.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(grouped->IsInteractable());
    // A disabled button component hands the events on to its parents.
    Click({500, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"root.down", "root.up", "root.click"}));
}

TEST_F(EventSystemTest, DragInsideAScrollViewTakesThePressAwayFromTheButton) {
    RectTransform* view = Box("view", Root(), {500, 500}, {400, 400});
    view->GetGameObject().AddComponent<Image>();
    auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
    // Unrestricted movement keeps the view's bounds from holding the content back, so the
    // pointer's full travel shows up in its position.
    scroll->SetMovementType(MovementType::Unrestricted);
    RectTransform* content = Box("content", &view->GetGameObject(), {200, 200}, {400, 1000});
    scroll->SetContent(content);
    // The view spans 300 to 700 and the content is centred in it, running from 0 to 1000 in y. The
    // item at (200, 500) inside the content is therefore at (500, 500) on screen.
    Button* item = MakeButton("item", &content->GetGameObject(), {200, 500});
    // A plain PressRecorder is needed: a Recorder would handle the drag on the item itself, and it
    // would not climb to the scroll view.
    AddRecorder<PressRecorder>(&item->GetGameObject(), "item");
    // A trigger beside the scroll view hears the same drag.
    auto* trigger = view->GetGameObject().AddComponent<EventTrigger>();
    for (auto [type, name] : {std::pair{EventTriggerType::BeginDrag, "view.begin"}, {EventTriggerType::EndDrag, "view.end"}}) {
        EventTrigger::Entry entry;
        entry.eventID = type;
        entry.callback.AddListener([this, name = std::string(name)](PointerEventData&) { log.push_back(name); });
        trigger->Triggers().push_back(std::move(entry));
    }

    // Under the drag threshold it is still a click.
    events->PointerDown(0, {500, 500});
    events->PointerMove(0, {500, 509});
    events->PointerUp(0, {500, 509});
    // The button was added to the item before the recorder, so its onClick is logged ahead of the
    // recorder's click.
    EXPECT_EQ(log, (std::vector<std::string>{"item.down", "item.up", "item.onClick", "item.click"}));
    log.clear();

    const glm::vec2 start = content->AnchoredPosition();
    events->PointerDown(0, {500, 500});
    // Nine units of travel left the first press a click; these 30 turn the second one into a drag.
    events->PointerMove(0, {500, 530});
    EXPECT_TRUE(scroll->IsDragging());
    // The move that starts the drag already shifts the content, and by the whole distance from the
    // press, not just the part beyond the threshold.
    EXPECT_EQ(content->AnchoredPosition().y, start.y + 30);
    events->PointerUp(0, {500, 530});
    EXPECT_FALSE(scroll->IsDragging());
    // The button was told the pointer went up when the drag started, and never clicked.
    EXPECT_EQ(log, (std::vector<std::string>{"item.down", "view.begin", "item.up", "view.end"}));
}

TEST_F(EventSystemTest, EventTriggerEntriesHearTheirEventsInOrder) {
    Image* area = ImageBox("area", Root(), {500, 500}, {200, 200});
    auto* trigger = area->GetGameObject().AddComponent<EventTrigger>();
    // The entries are listed in another order than the events fire, with "click" ahead of "init".
    // The expected logs therefore show the event system's order, not the list's.
    const std::vector<std::pair<EventTriggerType, std::string>> types = {
        {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
        {EventTriggerType::PointerClick, "click"}, {EventTriggerType::InitializePotentialDrag, "init"},
        {EventTriggerType::BeginDrag, "begin"},    {EventTriggerType::Drag, "drag"},
        {EventTriggerType::EndDrag, "end"},
    };
    for (auto& [type, name] : types) {
        EventTrigger::Entry entry;
        entry.eventID = type;
        entry.callback.AddListener([this, name = name](PointerEventData&) { log.push_back(name); });
        trigger->Triggers().push_back(std::move(entry));
    }
    Click({500, 500});
    // "init" comes with the press, before it is known whether a drag follows, so a plain click
    // hears it too.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "init", "up", "click"}));
    log.clear();
    events->PointerDown(3, {500, 500});
    // The first move of 40 both begins the drag and delivers a drag event, which is why two moves
    // log "begin", "drag", "drag".
    events->PointerMove(3, {540, 500});
    events->PointerMove(3, {560, 500});
    events->PointerUp(3, {560, 500});
    // The trigger is the drag handler and the pressed object at once: no pointer-up at the
    // drag's start, and the release still clicks.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "init", "begin", "drag", "drag", "up", "click", "end"}));
}

TEST_F(EventSystemTest, CancelEndsThePressWithoutAClick) {
    Image* area = ImageBox("area", Root(), {500, 500}, {200, 200});
    AddRecorder(&area->GetGameObject(), "area");
    events->PointerDown(0, {500, 500});
    events->PointerMove(0, {530, 500});
    // A cancel still sends up and end, so handlers can leave their pressed and dragging states.
    // The click is what it leaves out.
    events->PointerCancel(0);
    EXPECT_EQ(log, (std::vector<std::string>{"area.down", "area.begin", "area.drag", "area.up", "area.end"}));
    // The pointer's data is dropped with the press, so looking up its id afterwards gives null.
    EXPECT_EQ(events->GetPointerEventData(0), nullptr);
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    ScopedLogCapture capture;
    Image* area = ImageBox("area", Root(), {500, 500}, {200, 200});
    // The throwing recorder is added first and so called first; "second.click" in the log then
    // proves that dispatch went on after the exception.
    AddRecorder(&area->GetGameObject(), "first")->throwOnClick = true;
    AddRecorder(&area->GetGameObject(), "second");
    Click({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"first.down", "second.down", "first.up", "second.up", "first.click",
                                             "second.click"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "click handler broke"));
}

TEST_F(EventSystemTest, AClickThatDisablesTheEventSystemEndsEveryPointer) {
    Button* a = MakeButton("a", Root(), {100, 100});
    // Runs while the release of pointer 0 is still being dispatched, so the system is switched off
    // in the middle of its own work. MakeButton's listener was added earlier and has logged the
    // click by then.
    a->OnClick().AddListener([this] { events->SetEnabled(false); });
    Image* other = ImageBox("other", Root(), {500, 500}, {100, 100});
    AddRecorder(&other->GetGameObject(), "other");
    // This press is still held when the click on "a" arrives, which gives the shutdown a second
    // pointer to end.
    events->PointerDown(1, {500, 500});
    Click({100, 100});
    // The other press ends without a click; no event system is current any more.
    EXPECT_EQ(log, (std::vector<std::string>{"other.down", "a.onClick", "other.up"}));
    EXPECT_EQ(EventSystem::Current(), nullptr);
    EXPECT_FALSE(events->IsPointerPressed(1));
}

TEST_F(EventSystemTest, PointerOverTracksTheLastPosition) {
    ImageBox("area", Root(), {500, 500}, {200, 200});
    // No press is needed: a move alone updates what the pointer is over, and the result stays
    // until the next move.
    events->PointerMove(-1, {500, 500});
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
    events->PointerMove(-1, {50, 50});
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
    // Touch pointers are forgotten once released.
    Click({500, 500}, 2);
    EXPECT_FALSE(events->IsPointerOverGameObject(2));
}

TEST_F(EventSystemTest, PressingElsewhereEndsTheEditOfTheSelectedField) {
    Image* fieldImage = ImageBox("field", Root(), {300, 300}, {200, 50});
    auto* field = fieldImage->GetGameObject().AddComponent<InputField>();
    std::vector<std::string> ended;
    field->OnEndEdit().AddListener([&](const std::string& t) { ended.push_back(t); });
    Click({300, 300});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(events->CurrentSelectedGameObject(), &field->GetGameObject());
    field->TypeText("hi");
    // Nothing lies at (900, 900). The press there clears the selection, which takes the focus from
    // the field and fires OnEndEdit once with the typed text.
    Click({900, 900});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(ended, std::vector<std::string>{"hi"});
}

}  // namespace
