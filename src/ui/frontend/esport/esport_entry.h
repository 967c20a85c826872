#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/bound_event.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace kestrelfall {

class EsportLobbyViewController;
class ServerResultInvoker;
struct VorqError;

/// The way into an esport lobby from the menu: the marshal opens one, everyone else enters one by code and pass.
class EsportLobbyPanelController : public engine::Component {
public:
    engine::Ref<UIViewController> entryView;
    engine::Ref<EsportLobbyViewController> lobbyView;
    engine::Ref<UIViewController> createRoomRetryView;  ///< When the marshal's lobby could not be opened.

    void OnClickSelectEsportMode();
    /// Back to the lobby, for whoever is in one, as when the menu opens after a match.
    void CheckAndOpenEsportLobby();

private:
    void OnSuccessCreateLobby();
    void OnFailedToCreateLobby(const VorqError& error);
    void OnLobbySetupCompleted();
    void ShowLobbyView();
    void OnMenuScreenReady();

    engine::Ref<UIViewController> _comingIn;
};

/// The code and pass of a lobby, typed or pasted as the marshal's screen shows them ("1234-5678").
class EsportEntryViewController : public UIViewController {
public:
    static constexpr int codeFixLength = 4;
    static constexpr int passFixLength = 4;
    static constexpr std::string_view InvalidEntryMessage = "The entry code is invalid.";
    static constexpr std::string_view InvalidTypedCodeMessage = "A lobby code is four digits.";

    engine::Ref<engine::InputField> inputLobbyCode;
    engine::Ref<engine::InputField> inputLobbyPass;
    engine::Ref<ServerResultInvoker> enterLobbyResultInvoker;
    engine::Ref<EsportLobbyViewController> lobbyView;

    /// Neither blank, each of its fixed length.
    static bool ValidateInput(std::string_view code, std::string_view pass);
    /// Four digits, "-" and four digits, with white space around; the code and the pass, or none.
    static std::optional<std::pair<std::string, std::string>> ParsePastedEntry(std::string_view clipboard);

    void OnClickProcessCode();
    void Cancel();
    void OnCodeInputValueChanged(const std::string& value);
    void OnClickPasteCode();

private:
    void OnInputInvalid(std::string_view message);
    void EnterLobby(const std::string& code, const std::string& pass);
    void OnEnterLobbySuccess();
    void OnEnterLobbyFailed(const VorqError& error);
    void ShowLobbyView();
};

/// The name an observer is shown under, kept on this machine for the next lobby.
class EsportLobbyNameEditViewController : public UIViewController {
public:
    static constexpr std::string_view EmptyNameMessage = "Name cannot be empty.";
    static constexpr std::string_view LongNameMessage = "Name is too long.";
    /// The longest name that the backend lets an observer enter under, in bytes.
    static constexpr std::size_t MaxNameBytes = 32;

    engine::Ref<engine::InputField> nameInput;
    engine::Ref<ServerResultInvoker> nameEditResultInvoker;
    engine::BoundEvent<const std::string&> updateDisplayNameEvent;

    void OnClickUpdateName();

protected:
    void OnViewStartShowing() override;

private:
    void OnViewStarting();
};

/// Who this broadcast client is: the marshal, or an observer by name.
class BroadcastMemberInfoPanelController : public UIViewController {
public:
    engine::Ref<engine::Node> gmContent;
    engine::Ref<engine::Node> observerContent;
    engine::Ref<engine::Text> observerNameText;

    /// Where the scene binds a new observer name.
    void SetObserverName(const std::string& name);

protected:
    void Initialize() override;
};

/// The observer's stored display name.
std::string ObserverDisplayName();

}  // namespace kestrelfall
