/*
 * Runs the name prompt from opening to confirmation. Open fills the field and hands out a promise,
 * Update re-checks the text into _isValidInput while the panel is shown, and OnOkClicked acts only
 * when that flag is set and the promise is pending. A changed name is posted through Backend
 * first; session and account are renamed after the post succeeds, and the listeners are told last.
 * SubmitName takes the same route without a panel.
 */
#include "shell/bootstrap/EnterNamePanel.h"

#include <algorithm>

#include "backend/Quindle.h"
#include "backend/http/QuindleRequests.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/ui/LetterClasses.h"
#include "engine/ui/Utf8.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "foundation/pemrik/RandomHelper.h"
#include "shell/bootstrap/IAccountNameChangeListener.h"

using Engine::Promise;
namespace Utf8 = Engine::UI::Utf8;

EnterNamePanelBackendOperations EnterNamePanelBackendOperations::Real() {
    using Harlo::Quindle::Quindle;
    EnterNamePanelBackendOperations ops;
    // The client is looked up on each call, not captured here, because Backend is filled during
    // static initialisation, when no client need exist yet.
    ops.SessionName = [] {
        auto* client = Quindle::Client();
        return client ? client->Session().Name.value_or("") : std::string();
    };
    ops.SetSessionName = [](const std::string& name) {
        if (auto* client = Quindle::Client()) client->Session().Name = name;
    };
    ops.PostName = [](const std::string& name) -> Promise<void> {
        auto* endpoints = Quindle::Endpoints();
        if (!endpoints) return Promise<void>::Rejected("Updating the name: no backend connection");
        auto request = std::make_shared<Harlo::Quindle::Core::UpdateNameRequest>();
        request->name = name;
        // The empty continuation drops the reply and so turns the typed promise into a
        // Promise<void>; a rejection still reaches the caller.
        return endpoints->Generic.Call<Harlo::Quindle::Core::BaseResponse>(request).Then(
            [](const std::shared_ptr<Harlo::Quindle::Core::BaseResponse>&) {});
    };
    return ops;
}

// The character rule is tested before the length, so "a#" gets the character message although it
// is also too short.
EnterNamePanel::Check EnterNamePanel::CheckName(std::string_view text, std::string_view symbols) {
    Check check;
    const auto characters = Utf8::Characters(text);
    bool allSymbols = true;
    for (std::string_view character : characters) {
        // Symbols are single bytes; the size test keeps a multi-byte character from being matched
        // by its first byte.
        const bool symbol = character.size() == 1 && symbols.find(character[0]) != std::string_view::npos;
        if (!symbol && !Utf8::IsLetterOrDigit(Utf8::CodePoint(character))) {
            check.requirement = OnlyAlphanumericText;
            return check;
        }
        allSymbols = allSymbols && symbol;
    }
    // Empty text ends here too, because the loop never cleared the flag: "" and "?!?" both get the
    // character message, not the length one.
    if (allSymbols) {
        check.requirement = OnlyAlphanumericText;
        return check;
    }
    if (characters.size() < MinimumLength) {
        check.requirement = MinimumLengthText;
        return check;
    }
    // 13 characters pass, while 14 are cut to 12. The result stays invalid with an empty
    // requirement, so callers must look at `cutTo` first.
    if (characters.size() >= CutLength) {
        check.cutTo = Utf8::Truncate(text, KeptLength);
        return check;
    }
    check.valid = true;
    return check;
}

const std::vector<std::string>& EnterNamePanel::SuggestionWords() {
    static const std::vector<std::string> words = {"Blaze", "Comet", "Dash", "Ember", "Flint", "Gale",  "Hawk",
                                                   "Ivy",   "Jinx",  "Kite", "Lynx",  "Moss",  "Nova",  "Onyx",
                                                   "Pike",  "Quill", "Rook", "Sage",  "Talon", "Vex",   "Wren"};
    return words;
}

Promise<void> EnterNamePanel::Open() { return Open(GetDefaultNameToOffer()); }

Promise<void> EnterNamePanel::Open(const std::string& defaultName) {
    SetControlsInteractable(true);
    if (auto* input = _nameInput.Get()) input->SetText(defaultName);
    // Each opening needs a fresh promise, since OnOkClicked ignores clicks once the current one is
    // settled.
    _closePromise = Promise<void>();
    GetGameObject().SetActive(true);
    // Checks the default name at once, so the flag and the message fit it before the next Update.
    Validate();
    return *_closePromise;
}

std::string EnterNamePanel::DefaultNameToOffer(const std::vector<std::string>& words) {
    const std::string userId = Account.GamesServiceUserId();
    if (Account.IsLocalSignIn() || userId.empty()) return RandomName(words);
    std::string name = Account.GamesServiceUserName();
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

std::string EnterNamePanel::RandomName(const std::vector<std::string>& words) {
    const std::string word =
        words.empty() ? std::string("Player") : Pemrik::Utils::RandomHelper::RandomCollectionMember(words);
    // The number adds three digits: "Blaze" with 412 gives "Blaze412". The longest built-in word
    // has five letters, so these names stay within the 13 characters allowed.
    return word + std::to_string(Pemrik::Utils::GlobalRandom::Range(100, 999));
}

bool EnterNamePanel::IsShown() const { return GetGameObject().ActiveSelf(); }

void EnterNamePanel::Start() {
    if (auto* button = _okButton.Get()) {
        // The listener holds a handle instead of `this`, so a click that arrives after the panel
        // is gone does nothing.
        Engine::Handle<EnterNamePanel> self(this);
        _okListener = button->OnClick().AddListener([self] {
            if (auto* panel = self.Get()) panel->OnOkClicked();
        });
    }
}

void EnterNamePanel::OnDestroy() {
    if (auto* button = _okButton.Get(); button && _okListener) button->OnClick().RemoveListener(*_okListener);
    _okListener.reset();
}

void EnterNamePanel::Update() {
    if (IsShown()) Validate();
}

void EnterNamePanel::Validate() {
    // Cleared first so that the early return after a cut leaves the text unconfirmable until a
    // later check passes.
    _isValidInput = false;
    auto* input = _nameInput.Get();
    const Check check = CheckName(input ? input->GetText() : std::string(), allowedChars);
    if (check.cutTo) {
        // The next frame checks the shortened text.
        if (input) input->SetText(*check.cutTo);
        return;
    }
    if (auto* requirement = _requirementText.Get()) requirement->SetText(check.requirement);
    _isValidInput = check.valid;
}

void EnterNamePanel::SetControlsInteractable(bool value) {
    if (auto* button = _okButton.Get()) button->SetInteractable(value);
    if (auto* input = _nameInput.Get()) input->SetInteractable(value);
}

void EnterNamePanel::Hide() { GetGameObject().SetActive(false); }

namespace {

// Posts a name that differs from the session's; on success renames the session and the account.
Promise<void> PostNewName(const std::string& newName) {
    // Both renames wait for the backend's acceptance; a rejection skips them and goes on to the
    // caller.
    return EnterNamePanel::Backend.PostName(newName).Then([newName] {
        EnterNamePanel::Backend.SetSessionName(newName);
        EnterNamePanel::Account.UpdateAccountName(newName);
    });
}

void TellNameChanged(const std::string& oldName, const std::string& newName) {
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IAccountNameChangeListener>(
        [&](IAccountNameChangeListener& listener) { listener.OnAccountNameChanged(oldName, newName); });
}

}  // namespace

void EnterNamePanel::OnOkClicked() {
    if (!_isValidInput || !_closePromise || !_closePromise->IsPending()) return;
    // The promise stays pending while the request runs, so the guard above would let a second
    // click through. Disabling the controls is what prevents a double post.
    SetControlsInteractable(false);
    const std::string newName = _nameInput.Get() ? _nameInput.Get()->GetText() : std::string();
    // Must be read before posting, because a successful PostNewName overwrites the session's name.
    const std::string oldName = Backend.SessionName();
    if (newName == oldName) {
        Hide();
        _closePromise->Resolve();
        return;
    }
    Engine::Handle<EnterNamePanel> self(this);
    // The copy settles the promise of this opening even if the panel is destroyed or opened again
    // before the reply arrives.
    Promise<void> closing = *_closePromise;
    PostNewName(newName)
        .Then(
            [self, closing, oldName, newName]() mutable {
                if (auto* panel = self.Get()) panel->Hide();
                if (closing.IsPending()) closing.Resolve();
                TellNameChanged(oldName, newName);
            },
            // The panel stays shown with its controls unusable; the opener decides what follows.
            [closing](const Engine::Error& error) mutable {
                if (closing.IsPending()) closing.Reject(error);
            });
}

Promise<void> EnterNamePanel::SubmitName(const std::string& newName) {
    const std::string oldName = Backend.SessionName();
    // An unchanged name succeeds without a request and without telling the listeners.
    if (newName == oldName) return Promise<void>::Resolved();
    return PostNewName(newName).Then([oldName, newName] { TellNameChanged(oldName, newName); });
}
