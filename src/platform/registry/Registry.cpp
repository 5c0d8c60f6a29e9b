/*
 * Keeps an in-memory table of registry keys and answers lookups from it. Seed fills the table and
 * the other methods read it. Each path goes through Normalise first, so both sides meet on one
 * spelling. Registry() hands out one shared instance, built at the first call.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <strings.h>

namespace plat {

static std::string Normalise(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/') c = '\\';
        // Leading and doubled separators are dropped here and trailing ones after the loop:
        // "/Software//Foo/" becomes "software\foo".
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool RegistryView::KeyExists(const std::string& path) const {
    std::string key = Normalise(path);
    // A parent that was never seeded itself still exists: seeding "a\b\c" makes "a\b" exist. The
    // added backslash keeps "a\bc" from counting as a child of "a\b".
    for (const auto& [k, v] : m_keys)
        if (k == key || k.rfind(key + "\\", 0) == 0) return true;
    return false;
}

std::optional<std::string> RegistryView::Query(const std::string& path, const std::string& value) const {
    auto it = m_keys.find(Normalise(path));
    if (it == m_keys.end()) return std::nullopt;
    for (const auto& [name, data] : it->second)
        if (!strcasecmp(name.c_str(), value.c_str())) return data;
    return std::nullopt;
}

std::vector<std::string> RegistryView::EnumKeys(const std::string& path) const {
    std::string prefix = Normalise(path) + "\\";
    std::vector<std::string> keys;
    for (const auto& [k, v] : m_keys) {
        if (k.rfind(prefix, 0) != 0) continue;
        std::string rest = k.substr(prefix.size());
        std::string first = rest.substr(0, rest.find('\\'));
        // Keys "a\b\c" and "a\b\d" both give "b" under "a", which is listed once.
        if (std::find(keys.begin(), keys.end(), first) == keys.end()) keys.push_back(first);
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> RegistryView::EnumValues(const std::string& path) const {
    auto it = m_keys.find(Normalise(path));
    if (it == m_keys.end()) return {};
    return it->second;
}

void RegistryView::Seed(const std::string& path, const std::string& value, const std::string& data) {
    auto& values = m_keys[Normalise(path)];
    for (auto& [name, d] : values)
        if (!strcasecmp(name.c_str(), value.c_str())) {
            // Seeding a name again replaces its data but keeps the spelling of the first seeding.
            d = data;
            return;
        }
    values.emplace_back(value, data);
}

RegistryView& Registry() {
    static RegistryView view;
    return view;
}

} // namespace plat
