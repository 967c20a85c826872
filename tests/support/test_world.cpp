#include "support/test_world.h"

#include <cstdlib>
#include <fstream>

#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"

namespace fs = std::filesystem;

namespace support {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = fs::temp_directory_path() / "kestrelfall-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make " + pattern);
    _path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

void TemporaryFolder::Write(const fs::path& relative, std::string_view bytes) const {
    fs::create_directories((_path / relative).parent_path());
    std::ofstream(_path / relative, std::ios::binary) << bytes;
}

LogWatch::LogWatch()
    : _listener([this](engine::log::Level level, std::string_view line) {
          _lines.emplace_back(line);
          if (level == engine::log::Level::Error) _errors.emplace_back(line);
          if (level == engine::log::Level::Warning) _warnings.emplace_back(line);
      }) {}

LogWatch::~LogWatch() {
    for (const std::string& error : _errors) ADD_FAILURE() << "Unexpected error in the log: " << error;
}

std::vector<std::string> LogWatch::TakeErrors() { return std::exchange(_errors, {}); }
std::vector<std::string> LogWatch::TakeWarnings() { return std::exchange(_warnings, {}); }

TestWorld::TestWorld(engine::Options options, Viewer viewer) : _viewer(viewer) { Restart(std::move(options)); }

void TestWorld::Restart(engine::Options options) {
    options.isHeadless = _viewer == Viewer::None;
    options.seed = options.seed.value_or(1);
    if (options.dataFolder.empty()) options.dataFolder = _data.path();
    _engine.emplace(std::move(options));
    for (int index = 0; index < _addedFiles; ++index) engine::assets::Mount(_files.path() / std::to_string(index));
}

void TestWorld::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) _engine->Step();
}

void TestWorld::Run(float seconds) { Step(engine::RoundToInt(seconds * engine::Engine::kFramesPerSecond)); }

bool TestWorld::RunUntil(const std::function<bool()>& condition, float seconds) {
    for (int left = engine::RoundToInt(seconds * engine::Engine::kFramesPerSecond); !condition(); --left) {
        if (left <= 0) return false;
        Step();
    }
    return true;
}

void TestWorld::AddFile(const fs::path& relative, std::string_view bytes) {
    const fs::path folder = std::to_string(_addedFiles++);
    _files.Write(folder / relative, bytes);
    engine::assets::Mount(_files.path() / folder);
}

engine::Node& TestWorld::Spawn(std::string_view pathOrJson) {
    std::string path(pathOrJson);
    if (pathOrJson.find('{') != pathOrJson.npos) {
        path = fmt::format("Test{}", _addedFiles);
        AddFile("resources/" + path + ".json", pathOrJson);
    }
    const engine::Node* original = engine::assets::Load<engine::Node>(path);
    if (!original) throw std::runtime_error("There is no template " + path);
    return engine::Instantiate(*original);
}

void TestWorld::LoadScene(std::string_view name) {
    engine::scenes::Load(name);
    engine::scenes::ApplyRequests();
}

}  // namespace support

void glm::PrintTo(const vec2& v, std::ostream* out) { *out << fmt::format("({}, {})", v.x, v.y); }
void glm::PrintTo(const vec3& v, std::ostream* out) { *out << fmt::format("({}, {}, {})", v.x, v.y, v.z); }
