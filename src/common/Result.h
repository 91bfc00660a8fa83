#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace tillwise {

/// What kind of failure an error is, for callers that act on it (which message to show,
/// whether to go on) rather than on its text.
enum class ErrorKind {
    Other, ///< a failure without a kind of its own
    FileRead, ///< a file is missing, cannot be opened or read, or is cut short
    FileWrite, ///< writing a file (or committing it) failed
    FileCreate, ///< a file cannot be created or opened for writing
    Format, ///< the content is not what it should be: foreign, damaged or the wrong size
    Container, ///< an application container cannot be read, opened or written
    Link, ///< the connection to the register cannot be made (port, socket, name lookup)
    Refused, ///< the user's entry is refused (a wrong password, a value out of range)
    Aborted, ///< the user cancelled
};

/// The reason a core operation failed: its kind, the text the user sees (already looked
/// up), where it helps a caller a small code (the text id of its caption, or the number the
/// register reported), and the file it is about, for messages that show the path under a
/// caption of its own.
struct Error {
    QString text;
    int code = 0;
    ErrorKind kind = ErrorKind::Other;
    QString path = {};
};

/// A value or an error; core functions return it instead of throwing.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_data(std::move(value))
    {
    }
    Result(Error error)
        : m_data(std::move(error))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(m_data); }
    T& value() & { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

/// Success or an error, for operations without a value.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error)
        : m_error(std::move(error))
    {
    }
    static Status success() { return {}; }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace tillwise
