/*
 * On POSIX, system errors are errno values, and their text comes from the C++ system category.
 */
#include <cerrno>
#include <system_error>

#include "storage/system_error.h"

namespace orv {

SystemError systemError(int code) { return {code, std::system_category().message(code)}; }

SystemError lastSystemError() { return systemError(errno); }

}  // namespace orv
