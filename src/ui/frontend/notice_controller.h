#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
class ScrollView;
class Text;
}  // namespace engine

namespace kestrelfall {

class UIViewController;

/// "latest.json": which notice is the current one.
struct NewsId {
    int latest_news_id = 0;
    int latest_patch_news_id = 0;
};

/// A notice: its text, and whether the game may be entered while it stands.
struct NewsData {
    int id = 0;
    std::string message;
    bool isUnplayable = false;
};

/// Shows the makers' current notice once a start, before sign-in: from the public storage, kept in the data folder,
/// in a popup with a start button, or with only a quit button when the game must not be entered. The start-up waits
/// while `isProcessing`; every failure ends the step with a log line and no popup.
class NoticeController : public engine::Component {
public:
    static constexpr const char* folderName = "News";
    static constexpr const char* newsIdName = "NewsID";
    static constexpr const char* newsDataName = "NewsData";

    std::string latestNewsDataPath;  ///< The notices' folder on the public storage, ending in "/".
    std::string forumUrl;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::ScrollView> messageScroller;
    engine::Ref<UIViewController> viewController;
    engine::Ref<engine::Node> buttonStartGame;
    engine::Ref<engine::Node> buttonQuitGame;
    int newsId = 0;
    int patchNewsId = 0;

    std::optional<NewsId> NewsIdRecord;
    std::optional<NewsData> NewsDataRecord;

    bool isProcessing() const { return _isProcessing; }
    void setIsProcessing(bool processing) { _isProcessing = processing; }
    std::string latestNewsIdPath() const { return latestNewsDataPath + "latest.json"; }

    void ShowNotice();
    void CheckFolder();
    void CheckLatestNews();
    void GetLatestNewsData(bool getLatestNews);
    void DisplayNews();
    void Finish();
    void OpenForum();
    void QuitGame();

    static bool IsNewsFileExist(const std::filesystem::path& path);
    /// Null, after a log line, when the file cannot be read or is not such a record.
    template <class T>
    static std::optional<T> GetDataFromJsonFile(const std::filesystem::path& path);

    static std::filesystem::path FolderPath();
    static std::filesystem::path FilePath(const char* name);

private:
    void OnLatestNews(const std::string& reply);
    void OnNewsData(const std::string& reply);
    void Fail(const std::string& why);

    bool _isProcessing = false;
};

}  // namespace kestrelfall
