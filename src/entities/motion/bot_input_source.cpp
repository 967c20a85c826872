/*
 * Registers the template reference through which bot data names its AI controller.
 */
#include "entities/motion/bot_input_source.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(BotData, engine::Asset) { type.Field("aiControllerPrefab", &BotData::aiControllerPrefab); }

}  // namespace kestrelfall
