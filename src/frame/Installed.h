#pragma once

// The provider of an interface that a lower floor owns and a higher floor fills in: the interface's
// own defaults until a provider is installed, and again when null is installed. Made at compile
// time, so a provider installed while other files are still being set up is never overwritten.
template <class Interface> class Installed {
public:
    constexpr Installed() = default;
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    Interface& Get() const { return *m_current; }
    void Set(Interface* provider) { m_current = provider ? provider : &m_default; }

private:
    Interface m_default;
    Interface* m_current = &m_default;
};
