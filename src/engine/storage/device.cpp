/*
 * Describes the machine from what uname reports, and draws an id once that the credentials then
 * keep.
 */
#include "engine/storage/device.h"

#include <fmt/core.h>
#include <sys/utsname.h>

#include <random>

#include "engine/storage/credentials.h"

namespace engine::device {
namespace {

constexpr std::string_view kIdKey = "DeviceId";

utsname System() {
    utsname system{};
    uname(&system);
    return system;
}

}  // namespace

Platform platform() { return Platform::Linux; }

std::string uniqueId() {
    if (auto known = credentials::Get(kIdKey)) return *known;
    std::random_device entropy;  // Not `Random`: two players with one seed are still two players.
    // Each draw fills eight digits, padded with zeros, so the length is 32 whatever the numbers
    // are.
    const std::string id = fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
    // If the save fails, the entry still stands in memory, and later calls in this process give
    // the same id.
    credentials::Set(kIdKey, id);
    return id;
}

std::string operatingSystem() { return fmt::format("{} {}", System().sysname, System().release); }

std::string model() { return System().machine; }

}  // namespace engine::device
