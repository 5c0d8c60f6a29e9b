#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// A read-only view of the system's registry. Empty here: a place that cannot be opened only skips that
// place, so an empty registry is a valid answer. Tests seed it. Paths use backslashes, case is ignored.
class RegistryView {
public:
    bool KeyExists(const std::string& path) const;
    std::optional<std::string> Query(const std::string& path, const std::string& value) const;
    std::vector<std::string> EnumKeys(const std::string& path) const; // direct subkeys, sorted
    std::vector<std::pair<std::string, std::string>> EnumValues(const std::string& path) const;

    void Seed(const std::string& path, const std::string& value, const std::string& data);
    void Clear() { m_keys.clear(); }

private:
    // lower-cased key path -> (value name as given, data)
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_keys;
};

RegistryView& Registry();

} // namespace plat
