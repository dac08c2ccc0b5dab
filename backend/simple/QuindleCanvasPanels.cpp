/*
 * Connects the console's widgets to the canvas and keeps the little state that panels own. Click
 * handlers look up the canvas and forward to it; replies come back through calls such as ShowPage,
 * SetMode and SetButtonsInteractable. The name panel checks its input each frame and publishes OK
 * as an event, while the pop-up reports its closing through a promise.
 */
#include "backend/simple/QuindleCanvasPanels.h"

#include <stdexcept>
#include <typeinfo>

#include "backend/codec/TypeName.h"

#include "backend/simple/QuindleCanvas.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Simple {

// Searches from the parent upwards and caches what it finds. A failed search is not remembered, so
// a panel attached to a canvas later still finds it. Click handlers call this too and therefore do
// not depend on Start having run.
QuindleCanvas* QuindleCanvasPanel::FindCanvas() {
    if (!_canvas) {
        Engine::GameObject* parent = GetGameObject().Parent();
        _canvas = parent ? parent->GetComponentInParent<QuindleCanvas>() : nullptr;
    }
    return _canvas;
}

void QuindleCanvasPanel::Start() {
    if (FindCanvas()) return;
    const std::string message =
        GetGameObject().Name() + " (" + Utils::ShortTypeName(typeid(*this)) + ") must be a child of QuindleCanvas";
    Engine::Log::Error(message);
    throw std::logic_error(message);
}

void QuindleMatchMakeLoadingPanel::AbortClicked() {
    if (FindCanvas()) Canvas()->AbortMatchMake();
}

void QuindleCanvasMainPanel::QuickMatchClicked() {
    if (FindCanvas()) Canvas()->QuickMatch();
}

void QuindleCanvasMainPanel::CustomGameClicked() {
    if (FindCanvas()) Canvas()->ListCustomMatches();
}

void QuindleCanvasCustomMatchPanel::NextPageClicked() {
    // The index moves only in ShowPage, when the page has arrived. From index 2 this asks for 3,
    // and a second click before the reply asks for 3 again.
    if (FindCanvas()) Canvas()->LoadCustomMatchListPage(_matcheListPageIndex + 1);
}

void QuindleCanvasCustomMatchPanel::PreviousPageClicked() {
    // On the first page max(0, -1) gives 0, so the click reloads that page.
    if (FindCanvas()) Canvas()->LoadCustomMatchListPage(std::max(0, _matcheListPageIndex - 1));
}

void QuindleCanvasCustomMatchPanel::BackClicked() {
    if (FindCanvas()) Canvas()->ReturnToMainPanel();
}

void QuindleCanvasCustomMatchPanel::CreateMatchClicked() {
    if (FindCanvas()) Canvas()->CreatePublicMatch("");
}

void QuindleCanvasCustomMatchPanel::JoinMatch(const std::string& matchId) {
    if (FindCanvas()) Canvas()->JoinPublicMatch(matchId);
}

void QuindleCanvasCustomMatchPanel::ShowPage(int page, const std::vector<MatchInfo>& matches) {
    _matcheListPageIndex = page;
    if (!_matchList) return;
    _matchList->ClearAll();
    for (const MatchInfo& m : matches) {
        auto* entry = dynamic_cast<MatchListEntry*>(_matchList->Add(m.id.value_or(""), m));
        // Clicked goes through this pointer and does nothing without it, so it must be set on each
        // new entry.
        if (entry) entry->_parentPanel = this;
    }
}

void QuindleCanvasMatchRoomPanel::SetMode(ModeType mode) {
    switch (mode) {
        case ModeType::MatchOwner:
            if (_startButton) _startButton->GetGameObject().SetActive(true);
            if (_readyButton) _readyButton->GetGameObject().SetActive(false);
            return;
        case ModeType::MatchGuest:
            if (_startButton) _startButton->GetGameObject().SetActive(false);
            // A guest sees the ready button only if _showReadyButton also allows it.
            if (_readyButton) _readyButton->GetGameObject().SetActive(_showReadyButton);
            return;
    }
    // Both named modes return above, so only a value cast from outside the enum gets here.
    throw std::invalid_argument("Unknown mode type: " + std::to_string(static_cast<int>(mode)));
}

void QuindleCanvasMatchRoomPanel::SetButtonsInteractable(bool value) {
    for (Engine::UI::Button* b : {_readyButton, _startButton, _leaveButton})
        if (b) b->SetInteractable(value);
}

void QuindleCanvasMatchRoomPanel::ReadyClicked() {
    if (FindCanvas()) Canvas()->Ready();
}

void QuindleCanvasMatchRoomPanel::StartClicked() {
    if (FindCanvas()) Canvas()->StartMatch();
}

void QuindleCanvasMatchRoomPanel::LeaveClicked() {
    if (FindCanvas()) Canvas()->LeaveMatch();
}

namespace {

// The next code point of UTF-8 text (a stray byte counts as one).
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    // Needs i below s.size() and moves it past the bytes read, at least one, so a caller's loop
    // always ends.
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + length > s.size()) length = 1;
    // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9, the letter é.
    uint32_t cp = length == 1 ? c : (c & (0x7F >> length));
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return cp;
}

// Letters and digits: ASCII ones, and the letters of the Latin supplements and extensions.
bool IsLetterOrDigit(uint32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters of this
    // range.
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

}  // namespace

std::string QuindleCanvasEnterNamePanel::Requirement(std::string_view name) {
    size_t count = 0;
    // NextCodePoint advances i while count grows by one per character, so "Zoé" is four bytes but
    // counts as 3 and passes. A forbidden character is reported before a short length.
    for (size_t i = 0; i < name.size(); ++count)
        if (!IsLetterOrDigit(NextCodePoint(name, i))) return "Only letters and digits";
    if (count < 3) return "At least 3 letters";
    return "";
}

void QuindleCanvasEnterNamePanel::Update() {
    // A missing input field reads as empty text, which keeps OK disabled.
    const std::string requirement = Requirement(_nameInput ? _nameInput->GetText() : std::string());
    if (_requirementText) _requirementText->SetText(requirement);
    if (_okButton) _okButton->SetInteractable(requirement.empty());
}

void QuindleCanvasEnterNamePanel::OkClicked() { OkButtonClicked.Invoke(_nameInput ? _nameInput->GetText() : std::string()); }

Engine::Promise<void> QuindleCanvasPopup::Open(const std::string& title, const std::string& content) {
    if (_closePromise) throw std::logic_error("Popup already open!");
    if (_titleText) _titleText->SetText(title);
    if (_contentText) _contentText->SetText(content);
    GetGameObject().SetActive(true);
    _closePromise = Engine::Promise<void>();
    // The caller's copy and the stored one must share their state, since OkClicked resolves
    // through the stored one.
    return *_closePromise;
}

void QuindleCanvasPopup::OkClicked() {
    if (!_closePromise) return;
    auto promise = *_closePromise;
    // Cleared and hidden before resolving, because a continuation may open the pop-up again.
    // Otherwise Open would throw, or the new message would be hidden straight away.
    _closePromise.reset();
    GetGameObject().SetActive(false);
    promise.Resolve();
}

}  // namespace Harlo::Quindle::Simple
