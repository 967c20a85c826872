/*
 * Makes the view for a singleton that no scene holds: the template is loaded as const and only its
 * copy is handed out.
 */
#include "framework/views/ui_singletons.h"

#include "engine/core/data_error.h"
#include "engine/scene/assets.h"

namespace kestrelfall {

engine::Node& detail::CreateViewFromPrefab(SingletonPrefab prefab) {
    const auto* original = engine::assets::Load<engine::Node>(prefab.name);
    if (!original) throw engine::DataError("There is no template \"" + std::string(prefab.name) + '"');
    return engine::Instantiate(*original);
}

}  // namespace kestrelfall
