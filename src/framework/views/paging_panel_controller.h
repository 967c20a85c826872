#pragma once

#include "engine/widgets/toggle.h"
#include "framework/views/view_controller.h"

namespace engine {
class Text;
}

namespace kestrelfall {

/// Shows the number of its page, counted from 1.
class PageToggle : public engine::Toggle {
public:
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Text> highlightPageText;

    int pageIndex() const { return _pageIndex; }
    void setPageIndex(int pageIndex);

private:
    int _pageIndex = 0;
};

/// A row of toggles, one for each page.
class PagingPanelController : public ViewController {
public:
    engine::Event<int> PageChangedEvent;

    int pageTotal = 0;
    engine::Ref<PageToggle> pageTogglePrefab;
    engine::Ref<engine::ToggleGroup> pageToggleGroup;  ///< Also the parent of the toggles.

    int currentPageIndex() const { return _currentPageIndex; }
    int previousPageIndex() const { return _previousPageIndex; }

    /// Starts over on the first page, without raising a change.
    void Initialize(int total);
    void GeneratePageToggles();

    /// Ignores a page that does not exist.
    void GoToPage(int pageIndex);
    void GoToNextPage() { GoToPage(_currentPageIndex + 1); }
    void GoToPreviousPage() { GoToPage(_currentPageIndex - 1); }
    void RaisePageChangedEvent() { PageChangedEvent.Raise(_currentPageIndex); }

protected:
    using ViewController::Initialize;

private:
    std::vector<engine::Ref<PageToggle>> _pageToggles;
    int _currentPageIndex = 0;
    int _previousPageIndex = 0;
};

}  // namespace kestrelfall
