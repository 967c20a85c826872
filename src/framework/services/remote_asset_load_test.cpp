/*
 * Registers the component's two texts and runs its test as one routine: the template is copied,
 * the label's content is loaded file by file, and the template is copied again. A missing template
 * is logged as an error, and the routine goes on.
 */
#include "framework/services/remote_asset_load_test.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"

namespace kestrelfall {
namespace {

void InstantiateRemote(std::string_view address, engine::Vec3 position) {
    const auto* original = engine::assets::Load<engine::Node>(address);
    if (!original) return engine::log::Error("There is no remote asset \"{}\"", address);
    engine::Instantiate(*original, position, engine::kNoRotation);
}

/// One file a frame, each with all that it refers to.
engine::Routine DownloadDependencies(std::string label) {
    if (label.empty()) co_return;
    for (const std::string& address : engine::assets::List(label)) {
        // The wait stands before the load, so even the first file comes no sooner than the next
        // frame.
        co_await engine::NextFrame();
        engine::assets::Load<engine::Tracked>(address);
    }
}

}  // namespace

ENGINE_TYPE(RemoteAssetLoadTest, engine::Component) {
    type.Field("remoteAsset1", &RemoteAssetLoadTest::remoteAsset1);
    type.Field("labelReference", &RemoteAssetLoadTest::labelReference);
}

engine::Routine RemoteAssetLoadTest::Run() {
    InstantiateRemote(remoteAsset1, {});
    co_await DownloadDependencies(labelReference);
    InstantiateRemote(remoteAsset1, engine::kUp);
}

}  // namespace kestrelfall
