// The form decoder on hostile bytes: it must never crash, and what it gives must still make a
// response file of one field a line: no empty field and no CR or LF inside a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/core/formdecoder.h"
#include "server/core/responsefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A "?" splits the input into body and query, as a request address does.
    const std::size_t mark = input.find('?');
    const std::string_view body = input.substr(0, mark);
    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : input.substr(mark + 1);
    const auto fields = vx::decodeFormFields(body, query);
    std::size_t total = 0;
    for (const std::string& field : fields) {
        if (field.empty() || field.find_first_of("\r\n") != std::string::npos)
            std::abort();
        total += field.size();
    }
    if (total > size)
        std::abort();
    const std::string file = vx::responseFileBytes(fields);
    if (file.size() != total + 2 * fields.size())
        std::abort();
    return 0;
}
