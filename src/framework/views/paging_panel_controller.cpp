/*
 * Builds one toggle for each page and keeps the toggles in step with the current page index. A
 * change comes from a direct call or from a toggle's handler, and both end in `GoToPage`. That
 * moves the index, then switches the toggle on, and raises the event last, when the two agree.
 */
#include "framework/views/paging_panel_controller.h"

#include "engine/scene/node.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(PageToggle, engine::Toggle) {
    type.Field("pageText", &PageToggle::pageText);
    type.Field("highlightPageText", &PageToggle::highlightPageText);
}

ENGINE_TYPE(PagingPanelController, ViewController) {
    type.Field("pageTotal", &PagingPanelController::pageTotal);
    type.Field("pageTogglePrefab", &PagingPanelController::pageTogglePrefab);
    type.Field("pageToggleGroup", &PagingPanelController::pageToggleGroup);
    type.Method("Initialize", [](PagingPanelController& panel, int total) { panel.Initialize(total); });
    type.Method("GoToPage", &PagingPanelController::GoToPage);
    type.Method("GoToNextPage", &PagingPanelController::GoToNextPage);
    type.Method("GoToPreviousPage", &PagingPanelController::GoToPreviousPage);
}

void PageToggle::setPageIndex(int pageIndex) {
    _pageIndex = pageIndex;
    for (const auto& label : {pageText, highlightPageText}) {
        if (label) label->setText(std::to_string(pageIndex + 1));
    }
}

void PagingPanelController::Initialize(int total) {
    pageTotal = total;
    _currentPageIndex = _previousPageIndex = 0;
    GeneratePageToggles();
}

void PagingPanelController::GeneratePageToggles() {
    // The nodes are destroyed only at the end of the frame, so the old toggles leave the group and
    // the parent now. Otherwise they would stand beside the new ones until then.
    for (const auto& toggle : std::exchange(_pageToggles, {})) {
        if (!toggle) continue;
        toggle->setGroup(nullptr);
        toggle->node().SetParent(nullptr);
        toggle->node().Destroy();
    }
    for (int page = 0; page < pageTotal; ++page) {
        PageToggle& toggle = engine::Instantiate(*pageTogglePrefab, &pageToggleGroup->node());
        _pageToggles.emplace_back(toggle);
        toggle.setPageIndex(page);
        toggle.setIsOn(page == _currentPageIndex);
        toggle.setGroup(pageToggleGroup.get());
        // Added once the toggle has its state and group, so that setting these does not reach
        // `GoToPage`. Switching off is ignored, because the toggle that goes on reports the
        // change.
        toggle.onValueChanged.Add(this, [this, page](bool isOn) {
            if (isOn) GoToPage(page);
        });
    }
}

void PagingPanelController::GoToPage(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= pageTotal || pageIndex == _currentPageIndex) return;
    // The index must move before the toggle is switched on: the toggle's handler calls `GoToPage`
    // again, and the equality test above ends that call. Going from page 0 to 2 gives a previous
    // index of 0, a current one of 2 and one event.
    _previousPageIndex = std::exchange(_currentPageIndex, pageIndex);
    // The page changes even if no toggle has been generated for it.
    if (pageIndex < std::ssize(_pageToggles) && _pageToggles[pageIndex]) _pageToggles[pageIndex]->setIsOn(true);
    RaisePageChangedEvent();
}

}  // namespace kestrelfall
