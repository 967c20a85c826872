#pragma once

#include <string>

#include "backend/fake_backend.h"
#include "backend/sdk/vorq_manager.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/menus/kit/message_boxes.h"

namespace support {

/// A client with the SDK, pointed at a fake backend.
class SdkTest : public testing::Test {
protected:
    static engine::Options PointedAt(const std::string& url) {
        engine::Options options;
        options.settings = {"VorqConfig.DevelopmentUrl=" + url, "VorqConfig.UseVerboseLog=true"};
        return options;
    }

    SdkTest() {
        manager = &world.Add<kestrelfall::VorqManager>();
        world.Step();
    }

    /// Steps frames until the condition holds, while the requests travel on their own thread.
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(WaitFor(condition, [&] { world.Step(); }));
    }

    /// The standard box's title and text, empty while it is closed.
    std::string ShownBox() {
        const auto* box = kestrelfall::MessageBox_Standard::instance();
        if (!box || box->viewState() == kestrelfall::ViewState::Closed) return {};
        return box->title() + "|" + box->content();
    }

    FakeBackend backend;
    TestWorld world{PointedAt(backend.url())};
    kestrelfall::VorqManager* manager = nullptr;
};

}  // namespace support
