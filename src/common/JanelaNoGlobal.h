#pragma once

#include <memory>

// A window made for one use: created into its global for the scope, and however the scope is left,
// destroyed and the global given back what it held before (the window of an enclosing use, if any).
template <typename Janela>
class JanelaNoGlobal {
public:
    explicit JanelaNoGlobal(Janela*& global)
        : m_global(global), m_anterior(global), m_janela(std::make_unique<Janela>())
    {
        m_global = m_janela.get();
    }
    ~JanelaNoGlobal()
    {
        m_janela.reset();
        m_global = m_anterior;
    }
    JanelaNoGlobal(const JanelaNoGlobal&) = delete;
    JanelaNoGlobal& operator=(const JanelaNoGlobal&) = delete;

    Janela& operator*() const { return *m_janela; }
    Janela* operator->() const { return m_janela.get(); }

private:
    Janela*& m_global;
    Janela* const m_anterior;
    std::unique_ptr<Janela> m_janela;
};
