#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Decodes posted form data into the lines of a response file: the body's fields, then the query
// string's, each split at "&" and decoded as a whole ("+" is a blank, "%XX" the byte it names).
// An escape that names the byte 0 or is no valid hexadecimal is dropped with its two characters.
// Line breaks inside a field become blanks so a response file always holds one field a line, and
// a piece that decodes to nothing is no field.
std::vector<std::string> decodeFormFields(std::string_view body, std::string_view query);

// Decodes one "&"-free piece; exposed for the fuzzer and tests.
std::string decodeFormPiece(std::string_view piece);

} // namespace vx
