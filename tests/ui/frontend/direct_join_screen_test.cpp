#include <gmock/gmock.h>

#include "engine/widgets/text.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/frontend/direct_join_screen.h"

namespace kestrelfall {
namespace {

// Nothing listens on the first port, so the directory refuses at once.
class DirectJoinScreenTest : public testing::Test {
protected:
    support::TestWorld world{{.directory = "127.0.0.1:1"}};
};

// A directory that cannot be reached is named at once, and a second try shows that it is trying before it says so
// again, however soon it fails: otherwise TRY AGAIN would seem to do nothing.
TEST_F(DirectJoinScreenTest, AnUnreachableDirectoryIsNamedAndTryAgainVisiblyTries) {
    world.LoadScene("GameClient_Online");
    DirectJoinScreen& screen = *DirectJoinScreen::instance();
    const auto offersRetry = [&] { return screen.retryButton->activeInHierarchy(); };
    // The directory answers on the real clock, which the world runs far ahead of.
    const auto step = [&] { world.Step(); };
    ASSERT_TRUE(support::WaitFor(offersRetry, step));
    EXPECT_EQ(screen.title->text(), "Cannot join");
    EXPECT_EQ(screen.message->text(), "The session directory at 127.0.0.1:1 could not be reached.");

    screen.Retry();
    world.Run(0.2f);
    EXPECT_EQ(screen.title->text(), "Joining");
    EXPECT_FALSE(offersRetry());
    ASSERT_TRUE(support::WaitFor(offersRetry, step));
    EXPECT_EQ(screen.message->text(), "The session directory at 127.0.0.1:1 could not be reached.");
}

}  // namespace
}  // namespace kestrelfall
