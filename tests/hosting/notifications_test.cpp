#include "hosting/backend/client_api/notifications.h"

#include <gmock/gmock.h>

#include <vector>

#include "backendschema/records.h"
#include "engine/core/json.h"
#include "hosting/backend/store/database.h"
#include "hosting/backend/store/notification_store.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

/// The ids in what a poll answered.
std::vector<std::int64_t> IdsIn(const std::string& list) {
    std::vector<std::int64_t> ids;
    const Json notifications = Json::Parse("[" + list + "]");
    for (const Json& notification : notifications.items()) ids.push_back(notification["NotificationId"].AsInt());
    return ids;
}

std::vector<std::int64_t> IdsFrom(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> ids;
    for (std::int64_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

TEST(NotificationsTest, AQueueKeepsItsNewestAndAPollHandsThemOutAHundredAtATime) {
    Database database(":memory:");
    NotificationStore::Migrate(database);
    constexpr std::int64_t kAccount = 1000000001;
    constexpr std::int64_t kQueued = Notifications::kMaxQueued + 150;
    {
        Notifications queue(database);
        for (std::int64_t n = 1; n <= kQueued; ++n)
            queue.Queue(kAccount, Notice::ResourceUpdate, Json(Json::Object{{"Final", n}}));
        queue.Queue(kAccount + 1, Notice::NewMail, Json(Json::Object()));

        // The oldest 150 made room; the others come in order, a poll's worth at a time.
        EXPECT_EQ(IdsIn(queue.Poll(kAccount, 0)), IdsFrom(151, 250));
        EXPECT_EQ(IdsIn(queue.Poll(kAccount, 250)), IdsFrom(251, 350));
        // Each carries its own type and payload; the other account's queue is its own.
        EXPECT_EQ(queue.Poll(kAccount, kQueued - 1),
                  R"({"NotificationId":650,"Type":"ResourceUpdate","Data":{"Final":650}})");
        EXPECT_EQ(queue.Poll(kAccount + 1, 0), R"({"NotificationId":1,"Type":"NewMail","Data":{}})");
    }
    // A host started anew takes up where the queue stands: what was acknowledged stays gone, ids go on growing.
    Notifications restarted(database);
    EXPECT_EQ(IdsIn(restarted.Poll(kAccount, 0)), IdsFrom(kQueued, kQueued));
    restarted.Queue(kAccount, Notice::NewMail, Json(Json::Object()));
    EXPECT_EQ(IdsIn(restarted.Poll(kAccount, kQueued)), IdsFrom(kQueued + 1, kQueued + 1));
    restarted.Clear(kAccount);
    EXPECT_EQ(restarted.Poll(kAccount, 0), "");
}

// A payload beyond its type's record is the host's own fault: the tests stop at it, and a shipped host, which checks
// no records, queues it as it is rather than stop itself and every player's session with it.
TEST(NotificationsTest, APayloadThatItsRecordDoesNotDescribeStopsOnlyAHostUnderTest) {
    Database database(":memory:");
    NotificationStore::Migrate(database);
    Notifications queue(database);
    const Json stray(Json::Object{{"Stray", 1}});
    EXPECT_DEATH(queue.Queue(1, Notice::NewMail, stray), "does not match its record");
    struct Shipped {
        Shipped() { api::checksRecords = false; }
        ~Shipped() { api::checksRecords = true; }
    };
    {
        const Shipped shipped;
        queue.Queue(1, Notice::NewMail, stray);
    }
    EXPECT_EQ(queue.Poll(1, 0), R"({"NotificationId":1,"Type":"NewMail","Data":{"Stray":1}})");
}

}  // namespace
}  // namespace kestrelfall::backend
