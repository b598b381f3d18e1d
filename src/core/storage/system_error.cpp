/*
 * Pairs an errno value with the C++ library's generic-category text for it.
 */
#include "storage/system_error.h"

#include <system_error>

namespace orv {

SystemError errnoError(int code) { return {code, std::generic_category().message(code)}; }

}  // namespace orv
