#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestrelfall::backend {

/// Where the host's mail goes: one file a message in a folder, for the operator to send on or read. Nothing of a
/// message is logged.
class Outbox {
public:
    explicit Outbox(std::filesystem::path folder) : _folder(std::move(folder)) {}

    const std::filesystem::path& folder() const { return _folder; }
    /// Throws `StoreFull` when it cannot be written.
    void Send(std::string_view to, std::string_view subject, std::string_view text) const;

private:
    std::filesystem::path _folder;
};

/// Lowercased, when it is an address that may stand in a mail's header: one "@", no blank, no control character and
/// nothing that would end or add a header field.
std::optional<std::string> EmailAddressOf(std::string_view typed);

}  // namespace kestrelfall::backend
