#pragma once

#include <string>
#include <string_view>

#include "zib/encoding_error.hpp"

namespace zib::detail {

// Converts UTF-8 text as Tcl hands it out (a NUL arrives as the pair C0 80) into ISO-8859-15,
// one byte per character. Throws zib::EncodingError for a character without an ISO-8859-15 byte
// and for bytes that are not UTF-8 at all.
std::string toLatin9(std::string_view utf8);

}  // namespace zib::detail
