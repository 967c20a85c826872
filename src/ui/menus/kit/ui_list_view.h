#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class UIListView;

/// One entry of a `UIListView`. Subclasses add the content.
class UIListItem : public engine::Component {
public:
    /// What an entry raises with itself.
    using ListItemEvent = engine::BoundEvent<UIListItem&>;

    engine::BoundEvent<UIListItem&> clickEvent;
    engine::BoundEvent<UIListItem&> selectedEvent;
    engine::BoundEvent<UIListItem&> deselectedEvent;

    /// Null unless it is in a list.
    UIListView* listView() const;

    bool isSelected() const { return _isSelected; }
    void setIsSelected(bool isSelected);

    /// What the entry's button is bound to.
    void OnClick() { clickEvent.Raise(*this); }

private:
    friend class UIListView;

    engine::Ref<UIListView> _listView;
    bool _isSelected = false;
};

/// The base of every list in the game: entries made from a template, of which at most one is selected.
class UIListView : public engine::Component {
public:
    static constexpr int kNoSelection = -1;
    /// What a list raises with the index of one of its entries.
    using ListItemEvent = engine::Event<int>;

    engine::Ref<UIListItem> listItemPrefab;
    engine::Ref<engine::Node> listItemContainer;
    bool enableListItemTransition = true;
    engine::BoundEvent<int> selectionChangedEvent;
    engine::BoundEvent<int> itemClickedEvent;  ///< Before the click selects the entry.

    const std::vector<engine::Ref<UIListItem>>& listItems() const { return _listItems; }
    int itemCount() const { return static_cast<int>(_listItems.size()); }
    /// Null outside the list.
    UIListItem* GetItemAt(int index) const;
    /// -1 if it is not in the list.
    int IndexOf(const UIListItem* item) const;

    UIListItem& CreateListItem() { return CreateListItem(*listItemPrefab); }
    UIListItem& CreateListItem(const UIListItem& prefab);
    void PopulateListItems(int count, bool clearExistingListItems);
    /// Leaves the selected index as it is, so that may then name another entry or none.
    void DestroyListItem(UIListItem* item);
    void ClearAllListItems();

    int selectedItemIndex() const { return _selectedItemIndex; }
    /// Takes any index, where `Select` ignores one that is outside the list.
    void setSelectedItemIndex(int index);
    UIListItem* GetSelectedItem() const { return GetItemAt(_selectedItemIndex); }
    void Select(int itemIndex);
    void Select(const UIListItem* item) { Select(IndexOf(item)); }
    void ClearSelection() { setSelectedItemIndex(kNoSelection); }

private:
    void OnItemClicked(UIListItem& item);

    std::vector<engine::Ref<UIListItem>> _listItems;
    int _selectedItemIndex = kNoSelection;
};

}  // namespace kestrelfall
