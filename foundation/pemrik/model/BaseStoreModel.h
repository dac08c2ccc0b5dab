#pragma once
// A store of records keyed by id that hands out only copies: records are copied on the way in
// and on the way out, so no caller can change a stored record through a reference it holds.
// Every Update announces the stored record and whether its id was new. Records are walked in
// ascending id order.
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/game/CallbackList.h"
#include "foundation/pemrik/model/IBaseStoreModel.h"
#include "foundation/pemrik/model/IDataModel.h"

namespace Pemrik::Model {

template <class TId, class TData>
    requires DataModel<TData, TId>
class BaseStoreModel : public IBaseStoreModel<TId, TData> {
public:
    using typename IBaseStoreModel<TId, TData>::Condition;
    using typename IBaseStoreModel<TId, TData>::DataUpdatedHandler;

    Ruvo::Infrastructure::CallbackId AddDataUpdated(DataUpdatedHandler handler) override {
        return _dataUpdated.Add(std::move(handler));
    }
    void RemoveDataUpdated(Ruvo::Infrastructure::CallbackId id) override { _dataUpdated.Remove(id); }

    std::optional<TData> GetById(const TId& id) const override {
        auto it = _dataDictionary.find(id);
        if (it == _dataDictionary.end()) return std::nullopt;
        return it->second;
    }

    // Stores a copy; returns true when no record with its id was stored before.
    bool Update(const TData& dataObject) override {
        TData newData = dataObject;
        const std::optional<TData> oldData = GetById(newData.Id);
        OnPreUpdate(oldData, newData);
        const TId id = newData.Id;
        auto& stored = _dataDictionary.insert_or_assign(id, std::move(newData)).first->second;
        const bool isNew = !oldData.has_value();
        _dataUpdated.Invoke(stored, isNew);
        return isNew;
    }

    void UpdateMany(const std::vector<TData>& dataObjects) override {
        for (const auto& data : dataObjects) Update(data);
    }

    RecordSequence<TId, TData> Where(Condition condition) const override {
        return RecordSequence<TId, TData>(_dataDictionary, std::move(condition));
    }
    RecordSequence<TId, TData> All() const override { return RecordSequence<TId, TData>(_dataDictionary, nullptr); }

    size_t Count(const Condition& condition) const override {
        size_t n = 0;
        for (const auto& [id, data] : _dataDictionary)
            if (condition(data)) ++n;
        return n;
    }
    size_t Count() const override { return _dataDictionary.size(); }

    bool Remove(const TId& id) override {
        OnPreRemove(GetById(id));
        return _dataDictionary.erase(id) > 0;
    }

    // A copy of the first record (of those that meet `condition`); throws std::out_of_range
    // when there is none.
    TData FindOne() const {
        if (_dataDictionary.empty()) throw std::out_of_range("Sequence contains no elements");
        return _dataDictionary.begin()->second;
    }
    TData FindOne(const Condition& condition) const {
        for (const auto& [id, data] : _dataDictionary)
            if (condition(data)) return data;
        throw std::out_of_range("Sequence contains no matching element");
    }

    void Clear() {
        OnPreClear();
        _dataDictionary.clear();
    }

protected:
    // Hooks for derived stores; `oldData` and `removed` are copies (none for a new id).
    virtual void OnPreUpdate(const std::optional<TData>& /*oldData*/, const TData& /*newData*/) {}
    virtual void OnPreRemove(const std::optional<TData>& /*removed*/) {}
    virtual void OnPreClear() {}

private:
    Ruvo::Infrastructure::CallbackList<const TData&, bool> _dataUpdated;
    std::map<TId, TData> _dataDictionary;
};

}  // namespace Pemrik::Model
