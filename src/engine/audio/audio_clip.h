#pragma once

#include <memory>
#include <string>

#include "engine/scene/asset.h"

namespace engine {

/// An .ogg file. Only the sound output decodes it; its length is known without that.
class AudioClip : public Asset {
public:
    float length = 0.0f;                       ///< Seconds.
    std::shared_ptr<const std::string> bytes;  ///< Null for a clip made by code, which is silent.

    /// Throws `DataError` unless the bytes are Ogg Vorbis.
    static std::unique_ptr<AudioClip> FromOgg(std::string bytes);
};

}  // namespace engine
