#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx {

// A table keyed by short texts, the local names of WordprocessingML and the
// values the steps write, looked up for nearly every node an edit touches.
// The hash takes a text's length and its first and last characters, which
// tell the names of a schema's sequence nearly apart, and the slots are
// open, a power of two in number and at most half full, so that a lookup
// costs a few instructions and one comparison.
template <typename Value>
class NameTable {
public:
    const Value* find(std::string_view name) const
    {
        if (slots_.empty()) {
            return nullptr;
        }
        for (std::size_t at = hash(name);; ++at) {
            const Slot& slot = slots_[at & (slots_.size() - 1)];
            if (!slot.used) {
                return nullptr;
            }
            if (same(slot.name, name)) {
                return &slot.value;
            }
        }
    }

    // `name` must not be in the table yet.
    void insert(std::string_view name, Value value)
    {
        if (2 * (count_ + 1) > slots_.size()) {
            grow();
        }
        place(Slot{std::string(name), std::move(value), true});
        ++count_;
    }

    std::size_t size() const { return count_; }

    void clear()
    {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        std::string name;
        Value value{};
        bool used = false;
    };

    // Character by character: the texts are short, and a call to memcmp
    // would cost more than comparing them.
    static bool same(const std::string& kept, std::string_view name)
    {
        if (kept.size() != name.size()) {
            return false;
        }
        for (std::size_t at = 0; at < name.size(); ++at) {
            if (kept[at] != name[at]) {
                return false;
            }
        }
        return true;
    }

    static std::size_t hash(std::string_view name)
    {
        return name.empty() ? 0
                            : name.size() * 65599 + static_cast<unsigned char>(name.front()) * 257 +
                                  static_cast<unsigned char>(name.back());
    }

    void place(Slot slot)
    {
        for (std::size_t at = hash(slot.name);; ++at) {
            Slot& target = slots_[at & (slots_.size() - 1)];
            if (!target.used) {
                target = std::move(slot);
                return;
            }
        }
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : 2 * slots_.size()));
        for (Slot& slot : old) {
            if (slot.used) {
                place(std::move(slot));
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace vellumora::docx
