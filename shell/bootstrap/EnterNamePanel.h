#pragma once
// The prompt for the name under which the backend knows the account: the start-up chain opens
// it when the session has no name yet, the account screen when the player renames. It offers a
// default name, checks the typed text every frame while shown (letters and digits of any
// script and 16 symbols, 3 to 13 characters; 14 or more are cut to 12), and on confirmation
// posts "/update" {name} before it closes. Names are counted in code points; a cut never
// splits one. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

// What the panel needs of the account and the platform sign-in; the client start-up
// installs them. Until then the player counts as signed in locally and renames reach only
// the backend session.
struct EnterNamePanelAccountOperations {
    std::function<bool()> IsLocalSignIn = [] { return true; };
    std::function<std::string()> GamesServiceUserId = [] { return std::string(); };
    std::function<std::string()> GamesServiceUserName = [] { return std::string(); };
    std::function<void(const std::string& name)> UpdateAccountName = [](const std::string&) {};
};
// The backend: the session's name and the "/update" {name} request. Bound to the backend
// facade; tests give their own.
struct EnterNamePanelBackendOperations {
    std::function<std::string()> SessionName;
    std::function<void(const std::string& name)> SetSessionName;
    std::function<Engine::Promise<void>(const std::string& name)> PostName;
    static EnterNamePanelBackendOperations Real();
};

class EnterNamePanel : public Engine::Component {
public:
    static constexpr const char* OnlyAlphanumericText = "Only alphanumeric characters and symbols";
    static constexpr const char* MinimumLengthText = "At least 3 characters long";
    static constexpr size_t MinimumLength = 3;
    // A text of this many characters or more is cut to KeptLength.
    static constexpr size_t CutLength = 14;
    static constexpr size_t KeptLength = 12;

    using AccountOperations = EnterNamePanelAccountOperations;
    using BackendOperations = EnterNamePanelBackendOperations;
    static inline AccountOperations Account;
    static inline BackendOperations Backend = BackendOperations::Real();

    // The result of checking a text: the requirement to show (empty when valid), and the text
    // the field is cut to when it is too long.
    struct Check {
        std::string requirement;
        bool valid = false;
        std::optional<std::string> cutTo;
    };
    static constexpr const char* AllowedSymbols = ":;@^?!$*()[]{}><";
    static Check CheckName(std::string_view text, std::string_view symbols = AllowedSymbols);

    // The 21 suggestion words of default names.
    static const std::vector<std::string>& SuggestionWords();
    std::vector<std::string> randomNames = SuggestionWords();
    // The symbols allowed besides letters and digits.
    std::string allowedChars = AllowedSymbols;

    Engine::Handle<Engine::UI::Text> _requirementText;
    Engine::Handle<Engine::UI::InputField> _nameInput;
    Engine::Handle<Engine::UI::Button> _okButton;

    // Open(GetDefaultNameToOffer()).
    Engine::Promise<void> Open();
    // Usable controls, `defaultName` in the field, a new promise, the panel shown. The promise
    // resolves when the panel closes with a name and is rejected when the backend refuses it.
    Engine::Promise<void> Open(const std::string& defaultName);
    std::string GetDefaultNameToOffer() const { return DefaultNameToOffer(randomNames); }
    std::string GenerateRandomName() const { return RandomName(randomNames); }
    // The same for a panel with these suggestion words.
    static std::string DefaultNameToOffer(const std::vector<std::string>& words);
    static std::string RandomName(const std::vector<std::string>& words);

    // The confirmation: nothing while the text is invalid; the same name closes without a
    // request; a new one is posted, and on success renames session and account, closes and
    // tells every IAccountNameChangeListener.
    void OnOkClicked();

    bool IsValidInput() const { return _isValidInput; }
    bool IsShown() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Without a panel (a client without screens) nobody can type: the offered name is taken
    // as if confirmed at once. The same request, renames and listeners as the panel.
    static Engine::Promise<void> SubmitName(const std::string& newName);

private:
    void Validate();
    void SetControlsInteractable(bool value);
    void Hide();

    std::optional<Engine::Promise<void>> _closePromise;
    bool _isValidInput = false;
    std::optional<Engine::UI::ListenerId> _okListener;
};
