/*
 * The contract of a record store keyed by id, through which callers update, query and observe
 * records without knowing how they are held. Single lookups hand back copies, while queries hand
 * back lazy sequences.
 */
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "foundation/game/CallbackList.h"
#include "foundation/pemrik/model/RecordSequence.h"

namespace Pemrik::Model {

template <class TId, class TData>
class IBaseStoreModel {
public:
    using Condition = std::function<bool(const TData&)>;
    // Told (stored record, isNew) after every Update.
    using DataUpdatedHandler = std::function<void(const TData&, bool)>;

    virtual ~IBaseStoreModel() = default;
    // Keep the returned id: RemoveDataUpdated needs it.
    virtual Ruvo::Infrastructure::CallbackId AddDataUpdated(DataUpdatedHandler handler) = 0;
    virtual void RemoveDataUpdated(Ruvo::Infrastructure::CallbackId id) = 0;
    virtual std::optional<TData> GetById(const TId& id) const = 0;
    virtual bool Update(const TData& dataObject) = 0;
    virtual void UpdateMany(const std::vector<TData>& dataObjects) = 0;
    // Taken by value because the sequence keeps the condition and tests it during each later walk.
    virtual RecordSequence<TId, TData> Where(Condition condition) const = 0;
    virtual RecordSequence<TId, TData> All() const = 0;
    virtual size_t Count(const Condition& condition) const = 0;
    virtual size_t Count() const = 0;
    virtual bool Remove(const TId& id) = 0;
};

}  // namespace Pemrik::Model
