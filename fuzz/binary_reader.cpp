// Feeds the binary reader arbitrary bytes. It may refuse them, but what it accepts must write and read back.
#include <cstdlib>
#include <set>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "framework/services/serialization/field_tags.h"
#include "framework/services/serialization/nrbf.h"

// Each input goes through Check, which reads it into a graph of FuzzNode, writes that out, reads
// the result and writes again. The nodes enter themselves in one shared set, by which Check tells
// whether a refused read left anything alive and BreakCycles finds what to take apart. That set
// has to be empty again before the next input, or a later refusal would abort for nodes that it
// did not make.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace kestrelfall {
namespace {

enum class Shade { Light, Dark };
ENGINE_ENUM(Shade, Light, Dark)

struct FuzzPoint {
    float x = 0.0f;
    // A vector member may name the type still being defined, which lets points nest to any depth.
    std::vector<FuzzPoint> nested;
};

/// Has a field of every kind that the form carries.
struct FuzzNode {
    // Holds plain pointers and owns nothing: being listed here keeps no node alive.
    static inline std::set<FuzzNode*> live;

    FuzzNode() { live.insert(this); }
    virtual ~FuzzNode() { live.erase(this); }

    std::string name;
    Shade shade = Shade::Light;
    FuzzPoint point;
    std::optional<std::int64_t> serial;
    std::array<std::uint8_t, 2> code{};
    std::shared_ptr<FuzzNode> next;
    std::vector<std::shared_ptr<FuzzNode>> slots;
    engine::OrderedMap<std::string, std::shared_ptr<FuzzNode>> lookup;
};

struct FuzzLeaf : FuzzNode {
    bool flag = false;
    std::vector<std::string> words;
};

ENGINE_TYPE(FuzzPoint) {
    type.Field("x", &FuzzPoint::x);
    type.Field("nested", &FuzzPoint::nested);
}

ENGINE_TYPE(FuzzNode) {
    type.Field("name", &FuzzNode::name).Tag(FieldTag::kPrivate);
    type.Field("shade", &FuzzNode::shade);
    type.Field("point", &FuzzNode::point);
    type.Field("serial", &FuzzNode::serial);
    type.Field("code", &FuzzNode::code).Tag(FieldTag::kArray);
    type.Field("next", &FuzzNode::next);
    type.Field("slots", &FuzzNode::slots).Tag(FieldTag::kProtected).Tag(FieldTag::kArray);
    type.Field("lookup", &FuzzNode::lookup);
}

ENGINE_TYPE(FuzzLeaf, FuzzNode) {
    type.Field("flag", &FuzzLeaf::flag);
    type.Field("words", &FuzzLeaf::words);
}

/// Graphs that were read may be cyclic, and would otherwise count as leaks.
void BreakCycles() {
    // Takes the links over until the loop is done. Dropping one inside it could destroy a node,
    // whose destructor erases from the set being walked.
    std::vector<std::shared_ptr<FuzzNode>> held;
    for (FuzzNode* node : FuzzNode::live) {
        held.push_back(std::move(node->next));
        for (auto& slot : node->slots) held.push_back(std::move(slot));
        for (auto& [key, entry] : node->lookup) held.push_back(std::move(entry));
    }
}

std::string SoundStream() {
    const auto leaf = std::make_shared<FuzzLeaf>();
    const auto root = std::make_shared<FuzzNode>();
    leaf->words = {"a", "b"};
    leaf->next = root;
    root->serial = 7;
    root->point.nested.resize(1);
    // Closes a cycle through leaf->next and another from root to itself, with a derived node in a
    // base slot and two nulls side by side.
    root->slots = {leaf, nullptr, nullptr, root};
    root->lookup = {{"leaf", leaf}, {"none", nullptr}};
    std::string bytes = nrbf::Write(engine::Reflect(*root));
    // Has to follow the write, since it empties the links that the stream records.
    BreakCycles();
    return bytes;
}

void Check(std::string_view bytes) {
    std::shared_ptr<FuzzNode> root;
    try {
        nrbf::Read(bytes, engine::Reflect(root));
    } catch (const engine::DataError&) {
        // The root is still in scope here, so a node left in it by a refused read counts too.
        if (!FuzzNode::live.empty()) std::abort();
        return;
    }
    const std::string written = nrbf::Write(engine::Pointee(engine::Reflect(root)).value());
    // Outside the try: a refusal of the writer's own output escapes and ends the run.
    nrbf::Read(written, engine::Reflect(root));
    // Compares the two writings, not the input, which may encode the same graph differently.
    if (nrbf::Write(engine::Pointee(engine::Reflect(root)).value()) != written) std::abort();
    BreakCycles();
}

}  // namespace
}  // namespace kestrelfall

/// Now and then starts again from a sound stream, so that even a short run without a corpus gets past the header.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    static const std::string sound = kestrelfall::SoundStream();
    // A seed of 32 starts over, 33 keeps the input; copy returns the count that becomes the new
    // size.
    if (seed % 16 == 0 && sound.size() <= maxSize) size = sound.copy(reinterpret_cast<char*>(data), sound.size());
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrelfall::Check({reinterpret_cast<const char*>(data), size});
    return 0;
}
