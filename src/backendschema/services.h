/*
 * Describes the bodies of the calls under Services/, each endpoint built on the field arrays
 * declared just above it.
 */
#pragma once

#include "backendschema/endpoint.h"

// The platform's services.
namespace kestrelfall::api {

// The body check sees only that Parameters is an object, not what it holds.
inline constexpr Field kAnalyticsEventRequest[] = {{.name = "EventName", .maxLength = 64},
                                                   {.name = "Parameters", .kind = Field::Kind::Object}};
inline constexpr Endpoint kAnalyticsEvent{
    .path = "Services/Analytics/Event", .request = {kAnalyticsEventRequest}, .reply = kNothing};

// Written out because the default bound of 256 bytes is 16 times smaller.
inline constexpr Field kPushRegisterRequest[] = {{.name = "Token", .maxLength = 4096}};
inline constexpr Endpoint kPushRegister{
    .path = "Services/Push/Register", .request = {kPushRegisterRequest}, .reply = kNothing};

inline constexpr Field kSocialActivateReply[] = {{.name = "Activations", .kind = Field::Kind::Int}};
inline constexpr Endpoint kSocialActivate{
    .path = "Services/Social/Activate", .request = kNothing, .reply = {kSocialActivateReply}};

}  // namespace kestrelfall::api
