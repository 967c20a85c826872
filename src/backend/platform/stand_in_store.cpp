/*
 * Plays the part of an app store: it sells what the listing asset prices, asks the player in a
 * message box, and has the host issue the receipt. A sold product is first recorded in the pending
 * file, then handed to the listener, and leaves the file once the purchase is confirmed.
 * Initialize must come before any purchase, since it sets the listener and fills the product list.
 * A product's receipt field and the file's entries together tell what is still unconfirmed.
 */
#include "backend/platform/stand_in_store.h"

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "engine/storage/files.h"

namespace kestrelfall {

/// The store's listing of what it sells, at what price.
struct StoreListing : engine::Asset {
    struct Entry {
        std::string productId;
        std::string title;
        std::string price;
    };
    std::vector<Entry> products;
};

/// The host's store answers a purchase with its signed receipt.
struct StorePurchaseRequest : VorqRequest {
    std::string productId;
};

struct StoreReceiptResponse : VorqResponse {
    std::string Store;
    std::string TransactionID;
    std::string Payload;
};

ENGINE_TYPE(StoreListing::Entry) {
    type.Field("productId", &StoreListing::Entry::productId);
    type.Field("title", &StoreListing::Entry::title);
    type.Field("price", &StoreListing::Entry::price);
}
ENGINE_TYPE(StoreListing, engine::Asset) { type.Field("products", &StoreListing::products); }
ENGINE_TYPE(StorePurchaseRequest, VorqRequest) { type.Field("productId", &StorePurchaseRequest::productId); }
ENGINE_TYPE(StoreReceiptResponse, VorqResponse) {
    type.Field("Store", &StoreReceiptResponse::Store);
    type.Field("TransactionID", &StoreReceiptResponse::TransactionID);
    type.Field("Payload", &StoreReceiptResponse::Payload);
}

namespace {

constexpr std::string_view kTag = "Store";

// Each Initialize replaces the store, so a pointer from instance() must not be kept across one.
engine::Global<std::unique_ptr<StandInStore>> store;

/// Wiring, set once at start-up, which every engine of the process shares.
MessageBox* (*findConfirmationBox)() = nullptr;

std::filesystem::path PendingFile() { return engine::storage::DataFolder() / StandInStore::PendingFileName; }

}  // namespace

// Keeps the function, not a box: the box is looked up anew at each purchase, so it need not exist
// yet when this is called.
void StandInStore::InstallConfirmationBox(MessageBox* (*find)()) { findConfirmationBox = find; }

StandInStore* StandInStore::instance() { return store->get(); }

// The store is put in place before anything can fail, so instance() is not null even after
// OnInitializeFailed. Its product list is then empty, and a purchase ends in ProductUnavailable.
void StandInStore::Initialize(StoreListener& listener,
                              const std::vector<std::pair<std::string, ProductType>>& products) {
    *store = std::make_unique<StandInStore>();
    StandInStore& made = **store;
    made._listener = &listener;
    const StoreListing* listing = engine::assets::Load<StoreListing>(ListingPath);
    if (!listing) {
        listener.OnInitializeFailed("PurchasingUnavailable");
        return;
    }
    // The caller supplies id and type, the listing supplies title and price. An id that the
    // listing lacks is left out without a message; initialisation fails only when none remains.
    for (const auto& [id, type] : products) {
        for (const StoreListing::Entry& entry : listing->products)
            if (entry.productId == id) made._products.push_back({id, type, entry.title, entry.price, std::nullopt});
    }
    if (made._products.empty()) {
        listener.OnInitializeFailed("NoProductsAvailable");
        return;
    }
    // Comes before the pending purchases, so that the listener holds the controller when
    // ProcessPurchase is called. The loop below walks a copy of the list, so confirming a purchase
    // there can rewrite the file without disturbing it.
    listener.OnInitialized(made);
    // What was bought and never confirmed is handed over again, as after any restart.
    for (const Pending& pending : made.ReadPending()) made.Deliver(pending.productId, pending.receipt);
}

// The pointer leads into _products, which is filled during Initialize and not resized afterwards,
// so it holds for the life of this store.
StoreProduct* StandInStore::Find(std::string_view productId) {
    for (StoreProduct& product : _products)
        if (product.id == productId) return &product;
    return nullptr;
}

const StoreProduct* StandInStore::product(std::string_view productId) const {
    return const_cast<StandInStore*>(this)->Find(productId);
}

// Refusals are checked in order: unknown product, unconfirmed receipt, no box, purchase under way.
// Each reaches the listener before this returns; the outcome of an accepted request comes later,
// through the box and the host's reply.
void StandInStore::InitiatePurchase(std::string_view productId) {
    StoreProduct* product = Find(productId);
    if (!product) {
        // There is no product to pass on, so a bare one is made that carries just the requested
        // id.
        _listener->OnPurchaseFailed(StoreProduct{std::string(productId)}, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    if (product->receipt) {
        // Bought and not yet confirmed: the store will not sell it again until then.
        _listener->OnPurchaseFailed(*product, PurchaseFailureReason::DuplicateTransaction);
        return;
    }
    MessageBox* box = findConfirmationBox ? findConfirmationBox() : nullptr;
    // A missing box outranks a running purchase: without a box the reason is PurchasingUnavailable
    // even if _isPurchasing is set.
    if (!box || _isPurchasing) {
        _listener->OnPurchaseFailed(*product, box ? PurchaseFailureReason::ExistingPurchasePending
                                                  : PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // Held from here until the player declines, the receipt arrives or the call fails. Each of
    // those paths must clear it, or later purchases would be refused.
    _isPurchasing = true;
    // The callbacks run after this method may have returned, when the caller's view can be gone,
    // so they capture their own copy of the id.
    const std::string id = product->id;
    box->Show(
        "Confirm Purchase",
        engine::text::Format("Buy {0} for {1}?", product->localizedTitle, product->localizedPriceString),
        MessageBoxButtons::YesNo, [this, id](MessageBoxResult result) {
            if (result != MessageBoxResult::Yes) {
                // Cleared before the listener is told, so that it may start another purchase from
                // within the callback.
                _isPurchasing = false;
                _listener->OnPurchaseFailed(*Find(id), PurchaseFailureReason::UserCancelled);
                return;
            }
            auto request = std::make_shared<StorePurchaseRequest>();
            request->productId = id;
            VorqManager::MakeAPICall<StoreReceiptResponse>(
                api::kStorePurchase, VorqHeader(HttpMethod::POST, request),
                [this, id](const StoreReceiptResponse& sold) {
                    _isPurchasing = false;
                    // This exact text is both what the listener receives and the key by which
                    // ConfirmPendingPurchase finds the entry in the file.
                    const std::string receipt = engine::Json(engine::Json::Object{{"Store", sold.Store},
                                                                                  {"TransactionID", sold.TransactionID},
                                                                                  {"Payload", sold.Payload}})
                                                    .Dump();
                    // Recorded before delivery: if the game ends between the two steps, the next
                    // Initialize finds the entry and hands the purchase over again.
                    auto pending = ReadPending();
                    pending.push_back({id, receipt});
                    WritePending(pending);
                    Deliver(id, receipt);
                },
                [this, id](const VorqError& error) {
                    _isPurchasing = false;
                    VorqDebug::LogError("The store could not sell " + id + ": " + error.errorMessage, false, kTag);
                    _listener->OnPurchaseFailed(*Find(id), PurchaseFailureReason::PurchasingUnavailable);
                });
        });
}

void StandInStore::Deliver(const std::string& productId, const std::string& receipt) {
    StoreProduct* product = Find(productId);
    // A pending product that is no longer among those on offer is skipped, but its entry stays in
    // the file for a later start.
    if (!product) return;
    // Must be set before ProcessPurchase, which reads it, and before the confirmation, which
    // returns early without it. If the listener answers Pending, it stays set and blocks another
    // purchase of this product.
    product->receipt = receipt;
    if (_listener->ProcessPurchase(*product) == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(*product);
}

void StandInStore::ConfirmPendingPurchase(const StoreProduct& confirmed) {
    // Works on the store's own product, found by id; the receipt in the argument is not read. A
    // second confirmation finds no receipt and does nothing.
    StoreProduct* product = Find(confirmed.id);
    if (!product || !product->receipt) return;
    auto pending = ReadPending();
    // Matched by receipt rather than product id, so another pending purchase of the same product
    // keeps its entry.
    std::erase_if(pending, [&](const Pending& each) { return each.receipt == *product->receipt; });
    WritePending(pending);
    // Comes last, because the comparison above still reads it.
    product->receipt.reset();
}

// A missing file means nothing is pending. If an entry cannot be read, the fault is logged and the
// entries before it are still returned: with a bad third entry, the first two come back.
std::vector<StandInStore::Pending> StandInStore::ReadPending() const {
    std::vector<Pending> pending;
    const auto path = PendingFile();
    if (!std::filesystem::exists(path)) return pending;
    try {
        const engine::Json read = engine::Json::Parse(engine::storage::ReadFile(path));
        for (const engine::Json& each : read["pending"].items())
            pending.push_back({each["productId"].AsString(), each["receipt"].AsString()});
    } catch (const std::exception& fault) {
        engine::log::Error("The store's pending purchases are unreadable: {}", fault.what());
    }
    return pending;
}

// Writes the whole list, so callers read, change and write it back. An empty list still leaves a
// file, holding an empty "pending" array.
void StandInStore::WritePending(const std::vector<Pending>& pending) const {
    engine::Json::Array list;
    for (const Pending& each : pending)
        list.emplace_back(engine::Json::Object{{"productId", each.productId}, {"receipt", each.receipt}});
    engine::storage::WriteFile(PendingFile(), engine::Json(engine::Json::Object{{"pending", std::move(list)}}).Dump());
}

}  // namespace kestrelfall
