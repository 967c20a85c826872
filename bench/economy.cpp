/*
 * Measures the client's economy against a real host: how much main-thread time a preload of a full
 * account takes, and how long a purchase needs until it is saved. Client starts the host, then an
 * engine that is pointed at it, and signs in; from then on the game advances only when Frame steps
 * it, so each wait is a loop of frames. MeasureEconomy first fills the account, then times the
 * preloads and after them the purchases. Pauses between the calls keep the client under the host's
 * limit on calls.
 */
#include <fmt/core.h>

#include <regex>
#include <thread>

#include "backend/sdk/authentication.h"
#include "backend/sdk/config.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "backend/transactions/server_transactions.h"
#include "command.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/storage/files.h"
#include "measure.h"
#include "support/process.h"

namespace bench {
namespace {

using namespace kestrelfall;
using Clock = std::chrono::steady_clock;

// The host's settings file and the client's options both take it from here, so the two cannot
// differ.
constexpr std::string_view kAdminToken = "benchAdminToken0123456789abcdefXY";

// Keeps three decimals, so 16.66667 becomes 16.667.
double Rounded(double value) { return std::round(value * 1e3) / 1e3; }

/// A client on a host of its own, stepped at the game's 60 frames a second.
class Client {
public:
    // The settings file is written inside the initializer of _host, because it has to be there
    // before the process starts. That initializer reads _hostData, which must therefore stay
    // declared before _host.
    explicit Client(const Arguments& arguments)
        : _hostData(arguments.engineOptions.dataFolder / "host"), _host([&] {
              engine::storage::WriteFile(_hostData / "settings.json",
                                         fmt::format(R"({{"AdminAPIToken": "{}"}})", kAdminToken));
              return std::vector<std::string>{support::ProgramPath("kestrelfall-host").string(),
                                              "--data-dir",
                                              _hostData.string(),
                                              "--directory",
                                              "127.0.0.1:0",
                                              "--backend",
                                              "127.0.0.1:0",
                                              "--storage",
                                              "127.0.0.1:0"};
          }()) {
        std::smatch found;
        // The match results point into this string, so it needs a name and must live as long as
        // they are used. Without a line it is empty, and the search below fails with the same
        // message.
        const std::string line = _host.WaitForLine("Backend at").value_or("");
        if (!std::regex_search(line, found, std::regex(R"(Backend at (\S+))")))
            throw engine::DataError("The host did not start its backend: " + _host.output());
        engine::Options options = arguments.engineOptions;
        // Keeps the client's files apart from the host's, which lie in a sibling folder.
        options.dataFolder /= "client";
        options.settings.push_back("VorqConfig.DevelopmentUrl=" + found[1].str());
        options.settings.push_back("VorqConfig.AdminAPIToken=" + std::string(kAdminToken));
        options.settings.push_back("VorqConfig.UseVerboseLog=false");
        // The engine can be made only now, as its options carry the address that the host has just
        // printed.
        _game.emplace(std::move(options));
        engine::Node& services = engine::Node::Create("Services");
        services.Add<GameDataManager>();
        manager = &services.Add<VorqManager>();
        preload = &services.Add<ServerDataPreloadingController>();
        bool isSignedIn = false;
        Authentication::Login([&](const LoginResponse&) { isSignedIn = true; });
        // Signing in, the player's resources and the configuration arrive over several frames; the
        // measurements need all three.
        Until([&] { return isSignedIn && manager->playerResources() && Config::configData(); });
    }

    /// One frame at the game's pace; answers how long its step took, in milliseconds of the main thread's time.
    double Frame() {
        // The due time moves on by a sixtieth of a second whatever the last step took, so a step
        // of 5 ms is followed by a sleep of about 11.7 ms and the pace holds on average. The sleep
        // ends before the clock is read.
        _due += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(_due);
        const double start = ThreadMilliseconds();
        _game->Step();
        return ThreadMilliseconds() - start;
    }

    void Until(const std::function<bool()>& condition, std::chrono::seconds patience = std::chrono::seconds(30)) {
        // Starts the pace afresh; otherwise time spent outside of frames would be made up by a
        // burst of frames without a sleep. A condition that already holds runs no frame.
        _due = Clock::now();
        const auto deadline = Clock::now() + patience;
        while (!condition()) {
            if (Clock::now() > deadline) throw engine::DataError("The client waited too long");
            Frame();
        }
    }

    /// Runs it on the manager's node to its end.
    void Run(const std::shared_ptr<Transaction>& transaction) {
        // Either callback sets it, so the wait ends whichever of the two is called.
        bool isDone = false;
        manager->Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        Until([&] { return isDone; });
    }

    /// The host lets one ticket make ten calls a second.
    void Rest(std::chrono::milliseconds pause) {
        // Steps frames instead of sleeping, so the game goes on meanwhile: 150 ms are about nine
        // frames. A pause longer than the 30 s patience of Until would throw.
        const auto until = Clock::now() + pause;
        Until([&] { return Clock::now() >= until; });
    }

    // Both are set by the constructor and belong to the engine's scene, so they are good for as
    // long as _game is.
    VorqManager* manager = nullptr;
    ServerDataPreloadingController* preload = nullptr;

private:
    std::filesystem::path _hostData;
    support::Process _host;
    std::optional<engine::Engine> _game;
    Clock::time_point _due = Clock::now();
};

/// Every resource of the shipped content, so that the preload has all of it to rebuild.
void FillAccount(Client& client) {
    for (const PlayerResourcesGameDataMapEntry& entry :
         PlayerResourcesGameDataLinker::playerResourcesGameDataMap()->entries) {
        // The quantity for resources of a type that is not listed below.
        int quantity = 1;
        if (entry.associatedType == PlayerResourceMappingType::Currency) quantity = 100000;
        if (entry.associatedType == PlayerResourceMappingType::Item) quantity = 50;
        if (entry.associatedType == PlayerResourceMappingType::Equipment) quantity = 3;
        if (entry.associatedType == PlayerResourceMappingType::PlayerExp) quantity = 40;
        if (entry.associatedType == PlayerResourceMappingType::PlayerLevel) quantity = 12;
        if (entry.associatedType == PlayerResourceMappingType::GameMatchCount) quantity = 30;
        if (entry.associatedType == PlayerResourceMappingType::ExpRewardClaimCount) quantity = 5;
        client.Run(std::make_shared<ServerTransaction_AddResource>(entry.resourceId, entry.resourceType, quantity));
        // At most six or seven calls a second, which stays below ten.
        client.Rest(std::chrono::milliseconds(150));
    }
    // Fetches the resources again after the additions; the count and the preloads that follow work
    // on this state.
    client.manager->LoadPlayerResources();
    client.Until(
        [&] { return client.manager->transaction_LoadPlayerResources()->state() != Transaction::State::Processing; });
}

engine::Json MeasureEconomy(const Arguments& arguments) {
    Client client(arguments);
    FillAccount(client);
    const std::size_t resources = client.manager->playerResources()->size();

    // The preload of the whole account: main-thread time of its frames, and the longest of them.
    Timings preloadMs, preloadFrames;
    double longestFrame = 0.0;
    for (int round = 0; round < arguments.Integer("--preloads", 1); ++round) {
        // Longer than a second, so that earlier calls no longer count towards the limit.
        client.Rest(std::chrono::milliseconds(1200));
        double mainThread = 0.0;
        int frames = 0;
        client.preload->Start(client.preload->StartProcessing());
        // The first frame counts even if the preload ends within it.
        do {
            const double frame = client.Frame();
            // Adds up processor time of the main thread, so waiting for the host's replies does
            // not show in it.
            mainThread += frame;
            longestFrame = std::max(longestFrame, frame);
            ++frames;
        } while (client.preload->state() == ServerDataPreloadingController::State::Processing);
        if (client.preload->state() != ServerDataPreloadingController::State::Successful)
            throw engine::DataError("The preload failed");
        preloadMs.Add(mainThread);
        preloadFrames.Add(frames);
    }

    // A purchase, from the press to the changed local data and its saved file, with the instant poll.
    Timings pressToSaved, notificationToSaved;
    for (int round = 0; round < arguments.Integer("--purchases", 1); ++round) {
        client.Rest(std::chrono::milliseconds(700));
        Inventory& inventory = GameDataManager::gameData()->playerResources().inventory();
        const int before = inventory.GetQuantityById("GearComponent");
        // Frame numbers within this purchase; -1 stands for not yet.
        int frame = 0, notifiedAt = -1, savedAt = -1;
        Clock::time_point savedTime;
        const engine::Subscription notified =
            VorqManager::ResourcesUpdatedEvent().Add([&](const ResourceUpdateNotification& update) {
                if (update.ResourceId == "GearComponent" && notifiedAt < 0) notifiedAt = frame;
            });
        const engine::Subscription saved = GameDataManager::GameDataSavedEvent().Add([&] {
            // A save may happen before the purchase has arrived, so only one made with a changed
            // quantity counts, and of those the first.
            if (savedAt < 0 && inventory.GetQuantityById("GearComponent") != before) {
                savedAt = frame;
                savedTime = Clock::now();
            }
        });
        const auto pressed = Clock::now();
        client.manager->Start(
            std::make_shared<ServerTransaction_ShopPurchase>("Zelts_GearComponent", "GearComponent")->StartExecute());
        while (savedAt < 0) {
            if (Clock::now() - pressed > std::chrono::seconds(10))
                throw engine::DataError("The purchase never arrived");
            client.Frame();
            ++frame;
        }
        // The handlers refer to variables of this round, so they have to go before the round ends.
        VorqManager::ResourcesUpdatedEvent().Remove(notified);
        GameDataManager::GameDataSavedEvent().Remove(saved);
        pressToSaved.Add(std::chrono::duration<double, std::milli>(savedTime - pressed).count());
        // Counted in frames: notified in frame 12 and saved in frame 14 gives 2, and both within
        // one step give 0.
        notificationToSaved.Add(savedAt - notifiedAt);
    }

    return engine::Json::Object{
        {"resources", static_cast<std::int64_t>(resources)},
        {"preload_main_thread_ms_p50", preloadMs.Percentile(50)},
        {"preload_main_thread_ms_max", preloadMs.Percentile(100)},
        {"preload_frames_p50", preloadFrames.Percentile(50)},
        {"preload_longest_frame_ms", Rounded(longestFrame)},
        {"purchase_press_to_saved_ms_p50", pressToSaved.Percentile(50)},
        {"purchase_press_to_saved_ms_max", pressToSaved.Percentile(100)},
        {"purchase_notification_to_saved_frames_max", notificationToSaved.Percentile(100)},
    };
}

const Command kEconomy("economy",
                       "Fills an account with every resource of the shipped content on a host of its own, then times "
                       "its preload and a purchase from the press to the saved file, with the instant poll.",
                       {{"--preloads", "N", "preloads to time", "10"}, {"--purchases", "N", "purchases to time", "20"}},
                       MeasureEconomy);

}  // namespace
}  // namespace bench
