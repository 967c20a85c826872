#include <gmock/gmock.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    engine::log::SetPrintedLevel(engine::log::Level::Warning);
    return RUN_ALL_TESTS();
}
