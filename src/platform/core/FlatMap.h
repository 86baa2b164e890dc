#pragma once
// A small map kept in one vector, in insertion order: for a handful of
// entries looked up often (pointers pressed at once). Room reserved up front
// is reused, so adding and erasing entries allocates nothing until more are
// held at once than ever before; a node-based map allocates on every insert.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    void reserve(std::size_t n) { m_Items.reserve(n); }
    std::size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    void clear() { m_Items.clear(); }

    iterator begin() { return m_Items.begin(); }
    iterator end() { return m_Items.end(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }

    iterator find(const K& key) {
        return std::find_if(m_Items.begin(), m_Items.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(m_Items.begin(), m_Items.end(), [&](const value_type& e) { return e.first == key; });
    }
    std::size_t count(const K& key) const { return find(key) == end() ? 0 : 1; }
    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    // Like std::map: an existing key keeps its value.
    std::pair<iterator, bool> emplace(const K& key, V value) {
        if (auto it = find(key); it != end()) return {it, false};
        m_Items.emplace_back(key, std::move(value));
        return {m_Items.end() - 1, true};
    }
    iterator erase(iterator it) { return m_Items.erase(it); }
    std::size_t erase(const K& key) {
        auto it = find(key);
        if (it == end()) return 0;
        m_Items.erase(it);
        return 1;
    }

private:
    std::vector<value_type> m_Items;
};

}  // namespace engine
