/*
 * Fetches the id of the latest notice, then the notice with that id, and shows it in a view. The
 * steps form a chain in which each reply's callback starts the next one, and both replies are
 * written to disk on the way; the text shown is read back from the file, not taken from the reply.
 * The processing flag is raised at the start and stays up while the notice is on show, until
 * Finish or a failure lowers it.
 */
#include "ui/frontend/notice_controller.h"

#include <fmt/core.h>

#include <chrono>
#include <system_error>

#include "backend/sdk/vorq_manager.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"
#include "engine/storage/files.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "framework/views/ui_view_controller.h"
#include "netmatch/api_method.h"

namespace kestrelfall {
namespace {

/// Asks the storage for a fresh copy, past any cache on the way.
std::string CacheBusted(const std::string& url) {
    // The count is not a date; it only makes the address differ from one millisecond to the next.
    // The address must have no query of its own, as the question mark is added here.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return fmt::format("{}?p={}", url, static_cast<std::int64_t>(ticks.count()));
}

/// The reply as it came, in the notices' folder.
bool Keep(const std::string& reply, const char* name) {
    // File system and stream errors both derive from system_error, so a failed write becomes false
    // for the caller to act on; other exceptions pass through.
    try {
        JsonSerializesation::JsonSerialize(engine::storage::DataFolder(), NoticeController::folderName, reply, name);
        return true;
    } catch (const std::system_error& error) {
        engine::log::Error("{}", error.what());
        return false;
    }
}

engine::Routine ScrollToTop(engine::Ref<engine::ScrollView> scroller) {
    // The new text is laid out only after this call, so the position is set a frame later. The
    // scroller may be gone by then, hence the test after the wait. 1 is the top, and the
    // horizontal position is kept.
    co_await engine::NextFrame();
    if (scroller) scroller->setNormalizedPosition({scroller->normalizedPosition().x, 1.0f});
}

}  // namespace

ENGINE_TYPE(NewsId) { ENGINE_FIELDS(latest_news_id, latest_patch_news_id); }
ENGINE_TYPE(NewsData) { ENGINE_FIELDS(id, message, isUnplayable); }

ENGINE_TYPE(NoticeController, engine::Component) {
    ENGINE_FIELDS(latestNewsDataPath, forumUrl, message, messageScroller, viewController, buttonStartGame,
                  buttonQuitGame);
    type.Method("ShowNotice", &NoticeController::ShowNotice);
    type.Method("Finish", &NoticeController::Finish);
    type.Method("OpenForum", &NoticeController::OpenForum);
    type.Method("QuitGame", &NoticeController::QuitGame);
}

std::filesystem::path NoticeController::FolderPath() { return engine::storage::DataFolder() / folderName; }

std::filesystem::path NoticeController::FilePath(const char* name) {
    // The name must agree with the one under which Keep stores a reply, or DisplayNews finds no
    // file.
    return FolderPath() / (std::string(name) + ".txt");
}

void NoticeController::ShowNotice() {
    _isProcessing = true;
    CheckFolder();
    CheckLatestNews();
}

void NoticeController::CheckFolder() {
    std::error_code error;
    // A folder that already exists is no error. A real failure is only logged here, and the chain
    // goes on.
    std::filesystem::create_directories(FolderPath(), error);
    if (error) engine::log::Error("The notices' folder {} cannot be made: {}", FolderPath().string(), error.message());
}

void NoticeController::CheckLatestNews() {
    Start(APIMethod::GetToAPI(
        CacheBusted(latestNewsIdPath()),
        [this](const engine::http::Response& response) { OnLatestNews(response.body); },
        [this](const std::string& failure) { Fail(failure); }, VorqManager::trustedCertificateFile()));
}

void NoticeController::OnLatestNews(const std::string& reply) {
    NewsIdRecord = JsonSerializesation::JsonDeserialize<NewsId>(reply);
    if (!NewsIdRecord) return Fail("The latest notice's id cannot be read");
    // The id must be set before GetLatestNewsData runs, which builds the file name from it: an id
    // of 42 asks for 42.json under the data path.
    newsId = NewsIdRecord->latest_news_id;
    patchNewsId = NewsIdRecord->latest_patch_news_id;
    if (!Keep(reply, newsIdName)) return Fail("The latest notice's id cannot be kept");
    GetLatestNewsData(true);
}

void NoticeController::GetLatestNewsData(bool getLatestNews) {
    // With false no request is made, and the notice kept from an earlier fetch is shown.
    if (!getLatestNews) return DisplayNews();
    Start(APIMethod::GetToAPI(
        CacheBusted(fmt::format("{}{}.json", latestNewsDataPath, newsId)),
        [this](const engine::http::Response& response) { OnNewsData(response.body); },
        [this](const std::string& failure) { Fail(failure); }, VorqManager::trustedCertificateFile()));
}

void NoticeController::OnNewsData(const std::string& reply) {
    if (!Keep(reply, newsDataName)) return Fail("The notice cannot be kept");
    DisplayNews();
}

void NoticeController::DisplayNews() {
    const std::filesystem::path path = FilePath(newsDataName);
    // A missing or unreadable file ends the process without opening the view, so the flag must be
    // lowered here; no Finish can be expected from a view that never appeared.
    if (!IsNewsFileExist(path)) {
        engine::log::Error("No news data found!");
        _isProcessing = false;
        return;
    }
    NewsDataRecord = GetDataFromJsonFile<NewsData>(path);
    if (!NewsDataRecord) {
        _isProcessing = false;
        return;
    }
    if (message) message->setText(NewsDataRecord->message);
    if (viewController) viewController->Show();
    // The buttons are opposites: an unplayable notice hides the start and offers only quitting,
    // any other the reverse.
    if (buttonStartGame) buttonStartGame->SetActive(!NewsDataRecord->isUnplayable);
    if (buttonQuitGame) buttonQuitGame->SetActive(NewsDataRecord->isUnplayable);
    Start(ScrollToTop(messageScroller));
}

void NoticeController::Finish() { _isProcessing = false; }

void NoticeController::OpenForum() {
    if (!forumUrl.empty()) engine::application::OpenUrl(forumUrl);
}

void NoticeController::QuitGame() { engine::application::Quit(); }

bool NoticeController::IsNewsFileExist(const std::filesystem::path& path) {
    // The error_code overload turns an inaccessible path into false where the other would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

template <class T>
std::optional<T> NoticeController::GetDataFromJsonFile(const std::filesystem::path& path) {
    // A file that cannot be read and one that cannot be parsed both give nullopt, each with its
    // own log line, so callers have one case to handle.
    try {
        std::optional<T> record = JsonSerializesation::JsonDeserialize<T>(engine::storage::ReadFile(path));
        if (!record) engine::log::Info("The notice in {} cannot be read", path.string());
        return record;
    } catch (const std::system_error& error) {
        engine::log::Info("{}", error.what());
        return std::nullopt;
    }
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here; a new record type needs its own line.
template std::optional<NewsId> NoticeController::GetDataFromJsonFile<NewsId>(const std::filesystem::path&);
template std::optional<NewsData> NoticeController::GetDataFromJsonFile<NewsData>(const std::filesystem::path&);

void NoticeController::Fail(const std::string& why) {
    engine::log::Info("No notice: {}", why);
    _isProcessing = false;
}

}  // namespace kestrelfall
