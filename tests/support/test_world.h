#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace support {

/// A folder of its own that goes with it.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return _path; }
    void Write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path _path;
};

/// Collects the log, and fails the test for each error that is still in it at the end.
class LogWatch {
public:
    LogWatch();
    ~LogWatch();

    /// These hand over what has come so far, which marks it as expected.
    std::vector<std::string> TakeErrors();
    std::vector<std::string> TakeWarnings();
    /// Every line of every level.
    const std::vector<std::string>& lines() const { return _lines; }

private:
    std::vector<std::string> _errors;
    std::vector<std::string> _warnings;
    std::vector<std::string> _lines;
    engine::log::Listener _listener;
};

/// With a viewer the engine is not headless: effects run, and the test may give it a `display::Display`.
enum class Viewer { None, Present };

/// An engine on the shipped assets, with seed 1 and an empty data folder.
class TestWorld {
public:
    explicit TestWorld(engine::Options options = {}, Viewer viewer = Viewer::None);

    /// Shuts the engine down and starts another on the same data folder and added files.
    void Restart(engine::Options options = {});
    engine::Engine& engine() { return *_engine; }

    void Step(int frames = 1);
    /// Whole frames, to the nearest.
    void Run(float seconds);
    /// False if the condition does not hold within that many simulated seconds.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, float seconds = 10.0f);

    /// A component on a new node.
    template <class T, class... SetUp>
    T& Add(SetUp... setUp) {
        return engine::Node::Create("Node").Add<T>(setUp...);
    }

    /// Adds a file to the assets: "resources/Thing.json", "scenes/Yard.json".
    void AddFile(const std::filesystem::path& relative, std::string_view bytes);
    /// A live copy of a template, given by its path or as JSON.
    engine::Node& Spawn(std::string_view pathOrJson);
    /// Loads it at once; its first-frame hooks come with the next step.
    void LoadScene(std::string_view name);

    const std::filesystem::path& dataFolder() const { return _data.path(); }

    LogWatch log;

private:
    Viewer _viewer;
    TemporaryFolder _data;
    TemporaryFolder _files;
    int _addedFiles = 0;
    std::optional<engine::Engine> _engine;
};

class WorldTest : public testing::Test {
protected:
    TestWorld world;
};

/// For vectors: `EXPECT_THAT(node.position(), IsNear(Vec3(1, 0, 0)))`.
MATCHER_P2(IsWithin, expected, tolerance, "") { return engine::Distance(arg, expected) <= tolerance; }
inline auto IsNear(auto expected, float tolerance = 1e-3f) { return IsWithin(expected, tolerance); }

}  // namespace support

namespace glm {
void PrintTo(const vec2& v, std::ostream* out);
void PrintTo(const vec3& v, std::ostream* out);
}  // namespace glm
