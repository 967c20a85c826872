/*
 * Decides whether an account may store a given character, skin or pose in its loadout. The shipped
 * JSON definitions are read once into three tables keyed by id, and each stored value is later
 * checked against the table that its key points to. A definition may leave fields to a base file,
 * so fields are looked up through the whole chain of bases. The shipped resource map links an
 * item's id to the resource that proves ownership, and the caller supplies the quantity held.
 */
#include "hosting/backend/accounts/loadout_rules.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;
namespace fs = std::filesystem;

/// A definition file and the ones it is a variant of, for the fields that it leaves to them.
class Definition {
public:
    Definition(const fs::path& resources, const fs::path& file) {
        // The chain runs from the file itself to its furthest base. A "$base" is a path below the
        // resources folder without its extension: "A/B" leads to A/B.json there. A file whose
        // "$base" is no text gives an empty path, which ends the loop.
        for (fs::path next = file; !next.empty();) {
            Json read = Read(next);
            // This has to come before the move below, which takes the contents of `read`.
            next = read["$base"].isString() ? resources / (read["$base"].AsString() + ".json") : fs::path();
            _chain.push_back(std::move(read));
        }
    }

    // The nearest level that has the field wins, so a variant overrides its bases. The pointer
    // leads into `_chain` and is good only as long as this Definition lives.
    const Json* Find(std::string_view field) const {
        for (const Json& level : _chain) {
            if (const Json* value = level.Find(field)) return value;
        }
        return nullptr;
    }
    // A field that is missing or of another type reads as an empty text, and as false in `Flag`,
    // without an error.
    std::string Text(std::string_view field) const {
        const Json* value = Find(field);
        return value && value->isString() ? value->AsString() : std::string();
    }
    bool Flag(std::string_view field) const {
        const Json* value = Find(field);
        return value && value->isBool() && value->AsBool();
    }

private:
    static Json Read(const fs::path& file) {
        try {
            return Json::Parse(engine::storage::ReadFile(file));
        } catch (const std::exception& fault) {
            // The path is put in front because the broken file may be a base several steps away
            // from the one asked for.
            throw engine::DataError(fmt::format("{}: {}", file.string(), fault.what()));
        }
    }

    std::vector<Json> _chain;
};

// Searches subfolders too, in no particular order. The empty default prefix matches every name.
std::vector<fs::path> JsonFilesIn(const fs::path& folder, std::string_view prefix = {}) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".json" && path.filename().string().starts_with(prefix)) files.push_back(path);
    }
    return files;
}

}  // namespace

LoadoutRules LoadoutRules::FromShipped(const fs::path& resources) {
    std::unordered_map<std::string, std::string> resourceOf;
    const Definition map(resources, resources / "VorqSDK/PlayerResourcesGameDataMap.json");
    if (const Json* entries = map.Find("entries")) {
        for (const Json& entry : entries->items())
            resourceOf.insert_or_assign(entry["associatedId"].AsString(), entry["resourceId"].AsString());
    }
    // An id that the map lacks gets an empty resource, which `Refusal` takes as not owned unless
    // the item is free.
    const auto item = [&](const Definition& definition, std::string id, bool isFree) {
        const auto resource = resourceOf.find(id);
        return Item{definition.Text("characterId"), isFree, resource == resourceOf.end() ? "" : resource->second};
    };

    LoadoutRules rules;
    for (const fs::path& file : JsonFilesIn(resources / "GameEntity/Data", "EntityDefinition_")) {
        const Definition character(resources, file);
        const std::string id = character.Text("entityId");
        // A character "X" is sought in the map as "CharacterUnlockItem_X". Without an
        // "isLockedInitially" flag it is free, whereas a skin or pose without its flag is not.
        Item entry = item(character, "CharacterUnlockItem_" + id, !character.Flag("isLockedInitially"));
        entry.characterId = id;
        rules.characters.insert_or_assign(id, std::move(entry));
    }
    for (const auto& [folder, kind] : {std::pair{"Skins", &rules.skins}, std::pair{"Poses", &rules.poses}}) {
        for (const fs::path& file : JsonFilesIn(resources / "Inventory/Data" / folder)) {
            const Definition equipment(resources, file);
            const std::string id = equipment.Text("id");
            kind->insert_or_assign(id, item(equipment, id, equipment.Flag("isObtainedInitially")));
        }
    }
    return rules;
}

std::optional<std::string> LoadoutRules::Refusal(std::string_view key, std::string_view value,
                                                 const std::function<std::int64_t(std::string_view)>& held) const {
    // An empty character table stands for having no rules at all, so every value passes.
    if (characters.empty()) return std::nullopt;
    const std::unordered_map<std::string, Item>* kind = nullptr;
    std::string_view owner;
    // The keys are "SelectedCharacterId", "CharacterSkinEquipment_<character>" and
    // "CharacterPoseEquipment_<character>_<pose type>".
    if (key == "SelectedCharacterId") {
        kind = &characters;
    } else if (key.starts_with("CharacterSkinEquipment_")) {
        kind = &skins;
        owner = key.substr(key.find('_') + 1);
    } else if (key.starts_with("CharacterPoseEquipment_")) {
        kind = &poses;
        owner = key.substr(key.find('_') + 1);
        // For "CharacterPoseEquipment_Abc_Idle" the line above leaves "Abc_Idle" and this one
        // "Abc". With no second underscore the rest stays whole.
        owner = owner.substr(0, owner.find('_'));
    } else {
        return std::nullopt;
    }
    const auto found = kind->find(std::string(value));
    if (found == kind->end()) return fmt::format("\"{}\" is nothing that \"{}\" can hold", value, key);
    const Item& entry = found->second;
    // `owner` is empty for "SelectedCharacterId", which belongs to no other character.
    if (!owner.empty() && entry.characterId != owner) return fmt::format("\"{}\" is not for \"{}\"", value, owner);
    // `held` is asked only about an item that is not free and has a resource; a quantity of zero
    // or less counts as not owned.
    if (!entry.isFree && (entry.resourceId.empty() || held(entry.resourceId) <= 0))
        return fmt::format("\"{}\" is not owned", value);
    return std::nullopt;
}

}  // namespace kestrelfall::backend
