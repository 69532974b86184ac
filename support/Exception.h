#pragma once

#include <cstdarg>
#include <exception>
#include <string>

namespace Helper {

// Base of every error the system throws; the message is printf-formatted at the throw site
// and cut at 255 characters.
class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ~Exception() override = default;

    const char* what() const noexcept override { return message.c_str(); }

protected:
    // Formats into the 256-byte message buffer and logs under the given context.
    void setMessage(const char* context, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

private:
    std::string message;
};

} // namespace Helper
