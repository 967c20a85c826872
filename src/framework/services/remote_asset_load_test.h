#pragma once

#include <string>

#include "engine/scene/component.h"

namespace kestrelfall {

/// Tries out content delivery: shows a remote template, fetches a label's content, then shows the template again one
/// unit higher. No content is hosted anywhere, so the resources stand in: an address is a path, and a label a folder.
class RemoteAssetLoadTest : public engine::Component {
public:
    std::string remoteAsset1;
    std::string labelReference;

    void OnFirstFrame() override { Start(Run()); }

private:
    engine::Routine Run();
};

}  // namespace kestrelfall
