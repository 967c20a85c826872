#include <gmock/gmock.h>

#include "backendschema/records.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    engine::log::SetPrintedLevel(engine::log::Level::Warning);
    kestrelfall::api::checksRecords = true;  // Every body that a test sends through the backend is checked.
    return RUN_ALL_TESTS();
}
