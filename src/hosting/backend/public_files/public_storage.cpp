#include "hosting/backend/public_files/public_storage.h"

#include <algorithm>

#include "engine/core/text.h"
#include "engine/storage/files.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;

http::Response Missing() { return {.status = 404, .contentType = "text/plain; charset=utf-8", .body = "Not found\n"}; }

/// Letters, digits, "_", "-" and ".", not first: no way up, nowhere hidden.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && name.front() != '.' && std::ranges::all_of(name, [](char letter) {
        return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == '-' || letter == '.';
    });
}

}  // namespace

PublicStorage::PublicStorage(fs::path folder, const fs::path& defaults) : _folder(std::move(folder)) {
    fs::create_directories(_folder);
    if (!fs::is_directory(defaults)) return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(defaults)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = _folder / fs::relative(entry.path(), defaults);
        if (!fs::exists(target)) engine::storage::WriteFile(target, engine::storage::ReadFile(entry.path()));
    }
}

http::Response PublicStorage::Handle(const http::Request& request) const {
    if (request.method != "GET" && request.method != "HEAD")
        return {.status = 405, .contentType = "text/plain; charset=utf-8", .body = "Only GET\n"};
    if (!request.path.starts_with(kRoot)) return Missing();
    fs::path file = _folder;
    for (const std::string_view name : engine::text::Split(std::string_view(request.path).substr(kRoot.size()), '/')) {
        if (!IsPlainName(name)) return Missing();
        file /= name;
    }
    std::error_code fault;
    if (!fs::is_regular_file(file, fault) || fs::file_size(file, fault) > kMaxFileBytes || fault) return Missing();
    std::string body;
    try {
        body = engine::storage::ReadFile(file);
    } catch (const std::exception&) {
        return Missing();
    }
    const bool isJson = file.extension() == ".json";
    http::Response response{.status = 200,
                            .contentType = isJson ? "application/json" : "text/plain; charset=utf-8",
                            .body = request.method == "HEAD" ? std::string() : std::move(body)};
    // The operator's edits reach every client at once.
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace kestrelfall::backend
