/*
 * Puts toggles, sliders, input fields and drop-downs through direct calls and simulated pointer
 * input, then checks the value each ends with and what its listeners heard. Listeners append to a
 * log or vector, so the tests compare the order of the calls and also notice a call that should
 * not have come. Values pass through the widget's own rules, such as clamping or character
 * filters, before they are read back. Setting the value already held is expected to stay silent.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class WidgetTest : public Tests::UiTest {};

// ---- toggles ----

class ToggleTest : public WidgetTest {
protected:
    Toggle* MakeToggle(const std::string& name, glm::vec2 at, ToggleGroup* group) {
        Image* image = ImageBox(name, Root(), at, {100, 100});
        auto* t = image->GetGameObject().AddComponent<Toggle>();
        Image* check = ImageBox(name + ".check", &image->GetGameObject(), {50, 50}, {40, 40});
        // The check mark lies over the middle of the toggle, where the tests click, so it is kept
        // out of hit testing and the press reaches the toggle's own image.
        check->SetRaycastTarget(false);
        t->SetGraphic(check);
        t->SetGroup(group);
        // Added last, so nothing that happens while the toggle is put together is logged. The name
        // is captured by copy because the parameter may be gone when the event fires.
        t->OnValueChanged().AddListener([this, name](bool on) { log.push_back(name + (on ? ".on" : ".off")); });
        return t;
    }
    std::vector<std::string> log;
};

TEST_F(ToggleTest, AGroupKeepsExactlyOneOn) {
    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("a", {100, 100}, group);
    Toggle* b = MakeToggle("b", {300, 100}, group);
    rt.Step();  // the group's start turns the first one on
    EXPECT_TRUE(a->IsOn());
    EXPECT_EQ(log, std::vector<std::string>{"a.on"});
    log.clear();
    Click({300, 100});
    // The order matters here: the toggle that goes off reports before the one that was clicked.
    EXPECT_EQ(log, (std::vector<std::string>{"a.off", "b.on"}));
    EXPECT_FALSE(a->GetGraphic()->Enabled());
    EXPECT_TRUE(b->GetGraphic()->Enabled());
    log.clear();
    // Clicking the one that is on changes nothing and tells nobody.
    Click({300, 100});
    EXPECT_TRUE(b->IsOn());
    EXPECT_TRUE(log.empty());
    // With switching off allowed it turns off.
    group->SetAllowSwitchOff(true);
    Click({300, 100});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log, std::vector<std::string>{"b.off"});
}

TEST_F(ToggleTest, WithoutNotifyChangesSilently) {
    Toggle* t = MakeToggle("t", {100, 100}, nullptr);
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(t->GetGraphic()->Enabled());
    // It is already on, so even the call that does notify has nothing to tell.
    t->SetIsOn(true);
    EXPECT_TRUE(log.empty());
    // Without a group a click could switch it off, so staying on shows that the click was ignored.
    t->SetInteractable(false);
    Click({100, 100});
    EXPECT_TRUE(t->IsOn());
}

// ---- sliders ----

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    // This goes in; the two fields below are what must come out.
    float set;
    float value;
    float normalized;
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SliderValues : public WidgetTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, ValueIsClampedAndRounded) {
    const SliderCase& c = GetParam();
    auto* s = CreateUIObject("slider", Root())->AddComponent<Slider>();
    // The limits and rounding are set before the value, so it is judged by the final rules.
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->Value(), c.value);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), c.normalized);
}

// The normalised value is the distance from min over the whole range, which also works backwards:
// (2.5 - 10) / (0 - 10) is 0.75. An empty range would divide by zero, so it must give 0, with the
// value held at 5. Whole numbers round before normalising, so 3.6 becomes 4 and then 0.4.
INSTANTIATE_TEST_SUITE_P(Cases, SliderValues,
                         ::testing::Values(SliderCase{"inside", 0, 10, false, 3.3f, 3.3f, 0.33f},
                                           SliderCase{"below", 0, 10, false, -5, 0, 0},
                                           SliderCase{"above", 0, 10, false, 12, 10, 1},
                                           SliderCase{"whole", 0, 10, true, 3.6f, 4, 0.4f},
                                           SliderCase{"reversed_range", 10, 0, false, 2.5f, 2.5f, 0.75f},
                                           SliderCase{"empty_range", 5, 5, false, 9, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, SliderShowsAndTakesItsValue) {
    RectTransform* area = Box("slider", Root(), {500, 500}, {400, 40});  // 300..700
    auto* s = area->GetGameObject().AddComponent<Slider>();
    area->GetGameObject().AddComponent<Image>();
    s->SetMaxValue(10);
    RectTransform* fill = RectTransform::Of(CreateUIObject("fill", &area->GetGameObject()));
    s->SetFillRect(fill);
    std::vector<float> heard;
    s->OnValueChanged().AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(2.5f);
    // The fill is sized by its anchors: 2.5 of 10 ends it a quarter of the way along. Right to
    // left, it starts at three quarters instead.
    EXPECT_EQ(fill->AnchorMax(), glm::vec2(0.25f, 1));
    s->SetDirection(SliderDirection::RightToLeft);
    EXPECT_EQ(fill->AnchorMin(), glm::vec2(0.75f, 0));
    s->SetDirection(SliderDirection::LeftToRight);
    auto* fillImage = fill->GetGameObject().AddComponent<Image>();
    // A filled image shows the value through its fill amount. The image is added after the fill
    // rect was handed over, so the slider has to pick it up later.
    fillImage->SetType(ImageType::Filled);
    s->SetValue(5);
    EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.5f);
    // Pressing sets the value under the pointer; dragging follows without a threshold.
    events->PointerDown(0, {400, 500});
    // The track runs over 300..700, so x = 400 is a quarter of it, or 2.5. No frame is stepped:
    // the press acts at once.
    EXPECT_FLOAT_EQ(s->Value(), 2.5f);
    events->PointerMove(0, {402, 500});
    // A move of two units already counts: 102 / 400 of 10 is 2.55.
    EXPECT_FLOAT_EQ(s->Value(), 2.55f);
    events->PointerMove(0, {900, 500});
    events->PointerUp(0, {900, 500});
    // The pointer is 200 past the right end, and the value stops at the maximum.
    EXPECT_FLOAT_EQ(s->Value(), 10);
    // Turning the direction and releasing the pointer add nothing, as neither changes the value.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 5, 2.5f, 2.55f, 10}));
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(heard.size(), 5u);
}

// ---- input fields ----

struct FieldCase {
    const char* name;
    ContentType type;
    // Counted in characters, not bytes; 0 means no limit.
    int limit;
    const char* input;
    const char* text;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class InputFieldText : public WidgetTest, public ::testing::WithParamInterface<FieldCase> {};

// Text can arrive whole through SetText or through typing, and both ways must filter it to the
// same result. The field is emptied in between so the second check starts afresh, and activated
// because typing without focus is ignored.
TEST_P(InputFieldText, TypedAndSetTextFollowTheRules) {
    const FieldCase& c = GetParam();
    auto* field = CreateUIObject("field", Root())->AddComponent<InputField>();
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    field->SetText(c.input);
    EXPECT_EQ(field->GetText(), c.text) << "set";
    field->SetText("");
    field->ActivateInputField();
    field->TypeText(c.input);
    EXPECT_EQ(field->GetText(), c.text) << "typed";
}

// Characters that break the rule are dropped and the rest close up. The integer case keeps a minus
// sign at the front only, and the decimal case keeps the first point, so "-1.2.3,4" becomes
// "-1.234". For an e-mail address the second @ and the doubled dot go. A name gets a capital at
// its start and single spaces, while the letter after the apostrophe stays as it was. The limit of
// 2 keeps three bytes, since é takes two.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldText,
    ::testing::Values(FieldCase{"limit", ContentType::Standard, 5, "hello world", "hello"},
                      FieldCase{"limit_counts_characters", ContentType::Standard, 2, "h\xC3\xA9llo", "h\xC3\xA9"},
                      FieldCase{"integer", ContentType::IntegerNumber, 0, "-12a3-", "-123"},
                      FieldCase{"decimal", ContentType::DecimalNumber, 0, "-1.2.3,4", "-1.234"},
                      FieldCase{"alphanumeric", ContentType::Alphanumeric, 0, "ab c!1", "abc1"},
                      FieldCase{"pin", ContentType::Pin, 0, "12ab34", "1234"},
                      FieldCase{"name", ContentType::Name, 0, "john  o'neil", "John O'neil"},
                      FieldCase{"email", ContentType::EmailAddress, 0, "a@b@c..d", "a@bc.d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, InputFieldEventsLabelAndPlaceholder) {
    auto* field = CreateUIObject("field", Root())->AddComponent<InputField>();
    auto* label = CreateUIObject("label", &field->GetGameObject())->AddComponent<Text>();
    auto* placeholder = CreateUIObject("placeholder", &field->GetGameObject())->AddComponent<Text>();
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    std::vector<std::string> changed, ended;
    field->OnValueChanged().AddListener([&](const std::string& t) { changed.push_back(t); });
    field->OnEndEdit().AddListener([&](const std::string& t) { ended.push_back(t); });
    EXPECT_TRUE(placeholder->Enabled());
    field->TypeText("ignored");  // not focused
    EXPECT_EQ(field->GetText(), "");
    field->ActivateInputField();
    field->TypeText("ab");
    field->Backspace();
    field->SetText("a");  // unchanged: nobody is told
    // Typing "ab" in one call is reported once with the finished text, not once per letter.
    EXPECT_EQ(changed, (std::vector<std::string>{"ab", "a"}));
    EXPECT_EQ(label->GetText(), "a");
    EXPECT_FALSE(placeholder->Enabled());
    field->SetContentType(ContentType::Password);
    // Just the label is masked; the field keeps the real text, which the end of the edit below
    // reports as "ab".
    EXPECT_EQ(label->GetText(), "*");
    // Return on a one-line field ends the edit.
    field->TypeText("b\n");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"ab"});
    // The edit has already ended, so ending it again must not report a second time.
    field->DeactivateInputField();
    EXPECT_EQ(ended.size(), 1u);
    // Set text loses its line breaks on a one-line field, keeps them on a multi-line one.
    field->SetContentType(ContentType::Standard);
    field->SetText("x\ny");
    EXPECT_EQ(field->GetText(), "xy");
    field->SetLineType(LineType::MultiLineNewline);
    field->SetText("x\ny");
    EXPECT_EQ(field->GetText(), "x\ny");
}

// ---- drop-downs ----

TEST_F(WidgetTest, DropdownValueStaysWithinItsOptions) {
    Image* box = ImageBox("dropdown", Root(), {500, 500}, {200, 50});
    auto* d = box->GetGameObject().AddComponent<Dropdown>();
    auto* caption = CreateUIObject("caption", &box->GetGameObject())->AddComponent<Text>();
    d->SetCaptionText(caption);
    std::vector<int> heard;
    d->OnValueChanged().AddListener([&](int v) { heard.push_back(v); });
    d->SetValue(3);  // no options: nothing happens
    d->AddOptions({"English", "Deutsch", "Español"});
    // The value is 0 from the start, so the caption takes the first option as soon as there is
    // one.
    EXPECT_EQ(caption->GetText(), "English");
    d->SetValue(7);
    // With three options the highest index is 2, and 7 is pulled back to it.
    EXPECT_EQ(d->Value(), 2);
    EXPECT_EQ(caption->GetText(), "Español");
    d->SetValue(2);
    d->SetValueWithoutNotify(1);
    // One entry from four calls: the first had no options to choose from, the third repeated the
    // value held, and the last was the silent form, which still updates the caption.
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(caption->GetText(), "Deutsch");
    // A click opens the list; choosing closes it.
    Click({500, 500});
    EXPECT_TRUE(d->IsExpanded());
    // The value was 1, so this is a real choice and not a repeat.
    d->SetValue(0);
    EXPECT_FALSE(d->IsExpanded());
    d->SetInteractable(false);
    // The same click opened the list above; now it must do nothing.
    Click({500, 500});
    EXPECT_FALSE(d->IsExpanded());
    // With the options gone the value falls back to 0 and the caption is emptied, so no old label
    // remains.
    d->ClearOptions();
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(caption->GetText(), "");
}

}  // namespace
