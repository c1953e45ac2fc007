/*
 * Turns URL-encoded form data into a list of decoded fields, with the body's fields before the
 * query's. appendPieces cuts each input at "&" and hands every piece to decodeFormPiece. That
 * function first decodes the piece's escapes and then turns its line breaks into blanks.
 */
#include "server/core/formdecoder.h"

namespace vx {

namespace {

// Accepts a hexadecimal digit in either case; the -1 for any other character marks the escape as
// invalid.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendPieces(std::vector<std::string>& fields, std::string_view data)
{
    while (!data.empty()) {
        const std::size_t amp = data.find('&');
        // Example: "a=1&&b&" gives the pieces "a=1", "" and "b". The empty piece is skipped, and
        // the trailing "&" leaves no data, so the loop ends.
        std::string field = decodeFormPiece(data.substr(0, amp));
        if (!field.empty())
            fields.push_back(std::move(field));
        if (amp == std::string_view::npos)
            break;
        data.remove_prefix(amp + 1);
    }
}

} // namespace

std::string decodeFormPiece(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // When an escape is cut short at the end, the missing digit reads as -1, so a final
            // "%4" adds nothing.
            const int high = i + 1 < piece.size() ? hexValue(piece[i + 1]) : -1;
            const int low = i + 2 < piece.size() ? hexValue(piece[i + 2]) : -1;
            const int byte = high < 0 || low < 0 ? 0 : high * 16 + low;
            if (byte != 0)
                out.push_back(static_cast<char>(byte));
            i += 2; // the escape's two characters go with it, valid or not
        } else {
            out.push_back(c);
        }
    }
    // A CR LF pair and each lone CR or LF become one blank.
    std::string flat;
    // This pass runs after decoding, so escaped breaks count as well: "%0D%0A" becomes a single
    // blank.
    flat.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            flat.push_back(' ');
            if (i + 1 < out.size() && out[i + 1] == '\n')
                ++i;
        } else if (out[i] == '\n') {
            flat.push_back(' ');
        } else {
            flat.push_back(out[i]);
        }
    }
    return flat;
}

std::vector<std::string> decodeFormFields(std::string_view body, std::string_view query)
{
    std::vector<std::string> fields;
    appendPieces(fields, body);
    appendPieces(fields, query);
    return fields;
}

} // namespace vx
