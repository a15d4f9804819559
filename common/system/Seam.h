#pragma once

#include <functional>
#include <utility>

namespace pindra {

template <typename Signature> class Seam;

// A service the programs call through one point that a test can take over: the clock, the beep,
// program starts, opening links, the answers of message boxes and file dialogs. Until a test
// replaces it, the seam calls the real implementation. Replace and restore from the thread that
// uses the service, before it is used.
template <typename Result, typename... Args> class Seam<Result(Args...)>
{
public:
    using Function = std::function<Result(Args...)>;

    explicit Seam(Function real) : m_real(std::move(real)) {}
    Seam(const Seam &) = delete;
    Seam &operator=(const Seam &) = delete;

    Result operator()(Args... args) const
    {
        return m_replacement ? m_replacement(std::forward<Args>(args)...) : m_real(std::forward<Args>(args)...);
    }

    void replace(Function replacement) { m_replacement = std::move(replacement); }
    void restore() { m_replacement = nullptr; }
    bool isReplaced() const { return static_cast<bool>(m_replacement); }

private:
    Function m_real;
    Function m_replacement;
};

// Replaces a seam for as long as it lives; tests keep one in their fixture.
template <typename Signature> class ScopedSeam
{
public:
    ScopedSeam(Seam<Signature> &seam, typename Seam<Signature>::Function replacement) : m_seam(seam)
    {
        m_seam.replace(std::move(replacement));
    }
    ~ScopedSeam() { m_seam.restore(); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

private:
    Seam<Signature> &m_seam;
};

} // namespace pindra
