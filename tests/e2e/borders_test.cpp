/*
 * Runs the CMake include check over a throwaway source tree, once per sample, and expects its exit
 * code and its stamp file to agree on whether the include is allowed.
 */
#include "engine/scene/assets.h"
#include "support/process.h"
#include "support/test_world.h"

namespace {

TEST(BordersTest, TheBuildRefusesAnIncludeThatCrossesOne) {
    const std::string script = engine::assets::ShippedFolder().parent_path() / "cmake/check_includes.cmake";
    // The path with ".." starts inside engine/core, which -DUSES grants, but ends in match, so
    // comparing prefixes alone would wrongly accept it.
    const std::pair<const char*, bool> cases[] = {
        {"#include \"engine/core/ref.h\"\n#include \"engine/scene/node.h\"\n#include <vector>", true},
        {"#include \"match/rules.h\"", false},
        {"#include <match/rules.h>", false},
        {"  #  include \"match/rules.h\"  // Indented.", false},
        {"#include \"engine/core/../../match/rules.h\"", false},
        {"#include <SDL2/SDL.h>", false},
        {"#include <GLES3/gl3.h>", false},
    };
    for (const auto& [line, isAllowed] : cases) {
        const support::TemporaryFolder sources;
        sources.Write("match/rules.h", "");
        sources.Write("engine/scene/node.cpp", line);
        // The chdir makes the relative FOLDER and STAMP resolve inside the temporary folder.
        support::Process check({"cmake", "-E", "chdir", sources.path(), "cmake", "-DFOLDER=engine/scene",
                                "-DUSES=engine/core", "-DSTAMP=checked", "-P", script});
        EXPECT_EQ(check.Wait() == 0, isAllowed) << line << "\n" << check.output();
        EXPECT_EQ(std::filesystem::exists(sources.path() / "checked"), isAllowed) << line;
    }
}

}  // namespace
