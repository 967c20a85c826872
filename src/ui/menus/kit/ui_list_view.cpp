#include "ui/menus/kit/ui_list_view.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(UIListItem, engine::Component) {
    type.Field("clickEvent", &UIListItem::clickEvent);
    type.Field("selectedEvent", &UIListItem::selectedEvent);
    type.Field("deselectedEvent", &UIListItem::deselectedEvent);
    type.Method("OnClick", &UIListItem::OnClick);
}

ENGINE_TYPE(UIListView, engine::Component) {
    type.Field("listItemPrefab", &UIListView::listItemPrefab);
    type.Field("listItemContainer", &UIListView::listItemContainer);
    type.Field("enableListItemTransition", &UIListView::enableListItemTransition);
    type.Field("selectionChangedEvent", &UIListView::selectionChangedEvent);
    type.Field("itemClickedEvent", &UIListView::itemClickedEvent);
    type.Method("Select", [](UIListView& list, int index) { list.Select(index); });
    type.Method("ClearSelection", &UIListView::ClearSelection);
    type.Method("ClearAllListItems", &UIListView::ClearAllListItems);
}

UIListView* UIListItem::listView() const { return _listView.get(); }

void UIListItem::setIsSelected(bool isSelected) {
    if (std::exchange(_isSelected, isSelected) != isSelected)
        (isSelected ? selectedEvent : deselectedEvent).Raise(*this);
}

UIListItem* UIListView::GetItemAt(int index) const {
    return index >= 0 && index < itemCount() ? _listItems[index].get() : nullptr;
}

int UIListView::IndexOf(const UIListItem* item) const {
    const auto place = std::find(_listItems.begin(), _listItems.end(), item);
    return item && place != _listItems.end() ? static_cast<int>(place - _listItems.begin()) : -1;
}

UIListItem& UIListView::CreateListItem(const UIListItem& prefab) {
    UIListItem& item = engine::Instantiate(prefab, listItemContainer.get());
    _listItems.emplace_back(item);
    item.clickEvent.Add(this, &UIListView::OnItemClicked);
    item._listView = this;
    return item;
}

void UIListView::PopulateListItems(int count, bool clearExistingListItems) {
    if (clearExistingListItems) ClearAllListItems();
    for (int index = 0; index < count; ++index) CreateListItem();
}

void UIListView::DestroyListItem(UIListItem* item) {
    if (!item) return;
    item->clickEvent.Remove(this, &UIListView::OnItemClicked);
    std::erase(_listItems, item);
    item->_listView = nullptr;
    item->node().SetParent(nullptr);
    item->node().Destroy();
}

void UIListView::ClearAllListItems() {
    for (int index = itemCount() - 1; index >= 0; --index) DestroyListItem(GetItemAt(index));
    _listItems.clear();  // Entries that something else has destroyed.
    ClearSelection();
}

void UIListView::Select(int itemIndex) {
    if (itemIndex >= 0 && itemIndex < itemCount()) setSelectedItemIndex(itemIndex);
}

void UIListView::setSelectedItemIndex(int index) {
    if (std::exchange(_selectedItemIndex, index) == index) return;
    for (int each = 0; each < itemCount(); ++each) {
        if (UIListItem* item = GetItemAt(each)) item->setIsSelected(each == _selectedItemIndex);
    }
    selectionChangedEvent.Raise(_selectedItemIndex);
}

void UIListView::OnItemClicked(UIListItem& item) {
    itemClickedEvent.Raise(IndexOf(&item));
    Select(&item);
}

}  // namespace kestrelfall
