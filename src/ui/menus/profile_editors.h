#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Image;
class InputField;
}  // namespace engine

namespace kestrelfall {

class StateMachineComponent;
class Transaction;

/// Where the player changes their name. The start-up sequence shows it too, to a player who has none yet.
class PlayerNameEditPanelController : public UIViewController {
public:
    enum class State { Processing, Successful, Error_Network, Error_InvalidName };
    ENGINE_NESTED_ENUM(State, Processing, Successful, Error_Network, Error_InvalidName)

    engine::BoundEvent<> updateNameSuccessfulEvent;
    engine::BoundEvent<> updateNameFailedEvent;
    engine::BoundEvent<> inputNameInvalidEvent;
    engine::Ref<engine::InputField> inputPlayerName;
    engine::Ref<StateMachineComponent> stateController;

    const std::shared_ptr<Transaction>& updateNameTransaction() const { return _updateNameTransaction; }

    /// Not blank, and at most the profile's limit in UTF-16 units. It is sent as typed, untrimmed.
    static bool ValidatePlayerNameInput(std::string_view value);
    /// The confirm button: one request at a time, and none for an invalid name.
    void UpdatePlayerName();
    /// Drops a request on its way, and closes.
    void Cancel();
    void UpdateNameInput(const std::string& value);

protected:
    void ActivateView() override;
    /// The name comes selected, so that the first key typed replaces the suggested one.
    void OnViewReady() override;

private:
    engine::Routine UpdateRoutine(std::shared_ptr<Transaction> transaction);
    void ChangeState(State state);
    void ExitState();

    std::shared_ptr<Transaction> _updateNameTransaction;
};

/// A profile icon in the picker, marked while the player wears it.
class ProfileIconListItem : public UIListItem {
public:
    engine::Ref<engine::Image> imageIcon;
    engine::Ref<engine::Node> equipStateIndicator;

    const std::string& iconId() const { return _iconId; }

    /// Nothing for an empty id.
    void LoadContent(std::string_view iconId);
    void Reload() { LoadContent(_iconId); }
    void ToggleEquipStateIndicator(bool isEquipped);

private:
    std::string _iconId;
};

class ProfileIconListView : public UIListView {
public:
    /// Nothing for none.
    void Initialize(const std::vector<std::string>* iconIds);
    void ReloadItems();
    /// The first entry of that id; none selects nothing.
    void Select(std::string_view iconId);
    using UIListView::Select;
};

/// The profile icon picker: a pick is sent at once, with no confirm step.
class ProfileIconSelectionViewController : public UIViewController {
public:
    enum class TransactionState { Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(TransactionState, Processing, Successful, Failed)

    engine::Ref<ProfileIconListView> iconListView;
    engine::Ref<StateMachineComponent> transactionStateController;

    const std::shared_ptr<Transaction>& transaction_UpdateProfileIcon() const { return _transaction_UpdateProfileIcon; }

    /// Nothing for an empty id, or while a pick is on its way.
    void ProcessUpdateProfileIcon(const std::string& iconId);

    void OnCreate() override;

protected:
    void ActivateView() override;

private:
    void OnSelectionChanged(int index);

    std::shared_ptr<Transaction> _transaction_UpdateProfileIcon;
};

}  // namespace kestrelfall
